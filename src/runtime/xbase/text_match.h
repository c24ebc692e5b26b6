// The substring search of the locate commands over record images: which
// fields take part, the test of one image, and the search of a block of
// images laid end to end as the table file holds them. The browse screen
// walks its index with it from the top; the journal walks the file from a
// row toward the older ones and once round.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db_status.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

class DbfTable;

// What the scan compares: the fields given (all when empty), each on its
// own; dates as the screen shows them.
struct TextScan {
  std::vector<int> fields;
  bool dates_as_shown = true;  // MM/DD/YYYY (or MM/DD/YY), blank date "  /  /    "
  bool century = true;
  bool ignore_case = false;    // letters A-Z match a-z
};

// Tests record images for the text inside one of the chosen fields. Raw
// fields are searched in the whole image at once, a hit counting when it
// lies inside one chosen field; dates are compared in their shown form.
class TextMatcher {
 public:
  TextMatcher(const std::vector<FieldInfo>& fields, std::string_view needle, const TextScan& scan);

  // The first record of a block of images, one after the other, that holds
  // the text (deleted ones left out when `hide`); npos when none.
  std::size_t first_in(std::string_view block, std::size_t rl, bool hide) const;
  // The last record of the block that holds the text and that `accept`
  // takes (every one when empty); npos when none.
  std::size_t last_in(std::string_view block, std::size_t rl, bool hide,
                      const std::function<bool(std::string_view)>& accept = {}) const;
  bool match(std::string_view rec) const;

 private:
  // Calls `each` with every record of the block holding the text inside one
  // chosen field, in order, until it gives false.
  void each_hit(std::string_view block, std::size_t rl, bool hide,
                const std::function<bool(std::size_t)>& each) const;
  void raw_hits(std::string_view block, std::size_t rl, bool hide,
                const std::function<bool(std::size_t)>& each) const;
  bool date_hit(std::string_view rec) const;

  std::string needle_;
  TextScan scan_;
  std::vector<int> owner_;
  std::vector<FieldInfo> dates_;
  bool any_raw_ = false;
};

// The record that holds the text, looked for from record `from` toward
// record 1 and then from the last record down to `from` + 1, read in large
// blocks: its number in `hit`, 0 when none (or the table is empty). Deleted
// records are passed over; `accept` may refuse a record that holds the text.
DbStatus find_text_backward_round(DbfTable& table, std::uint32_t from, const TextMatcher& m,
                                  std::uint32_t& hit,
                                  const std::function<bool(std::string_view)>& accept = {});

}  // namespace zp
