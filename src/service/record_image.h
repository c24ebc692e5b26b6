// Fields read straight from a record image, for the fast passes over the
// pager table (the due list, the missed-pages scan) that read the records
// in large blocks and look only at the few fields they need, by their
// place in the record.
#pragma once

#include <string_view>

#include "runtime/xbase/dbf_table.h"

namespace zp {

// Where a field lies in the record image; width 0 when the table lacks it.
struct Place {
  int offset = 0, width = 0;
  std::string_view in(std::string_view image) const {
    return width == 0 ? std::string_view{} : image.substr(static_cast<std::size_t>(offset),
                                                          static_cast<std::size_t>(width));
  }
};

Place place(const DbfTable& table, std::string_view name);

// A numeric field's bytes hold the value 1 ("1", " 1", "1.00").
bool holds_one(std::string_view bytes);

}  // namespace zp
