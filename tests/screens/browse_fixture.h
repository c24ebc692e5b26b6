// The browse screen's fixture: a pager table whose records a test fills in
// field by field (as another station would, through its own work area), and
// what a record holds in the file afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screens/browse.h"
#include "store/store_fixture.h"
#include "support/fake_pictures.h"

namespace zp::test {

using FieldValues = std::vector<std::pair<std::string, Value>>;

struct BrowseFixture : StoreFixture {
  // Another station's view of the table (deleted records included).
  struct Reader {
    explicit Reader(BrowseFixture& fx) : area(&fx.f.clock) {
      EXPECT_TRUE(area.use(fx.table(), OpenMode::Shared).ok());
    }
    // Moves to the record of this name; false when none.
    bool find(const std::string& n) {
      for (area.go_top(); !area.eof(); area.skip())
        if (rtrim(area.get("NAME").str()) == n) return true;
      return false;
    }
    WorkArea area;
  };

  // Writes the values into the record of this name, as another station.
  void fill(const std::string& n, const FieldValues& values) {
    Reader r(*this);
    ASSERT_TRUE(r.find(n)) << n;
    ASSERT_TRUE(r.area.lock_record().ok());
    for (const auto& [field, v] : values) ASSERT_TRUE(r.area.put(field, v).ok()) << field;
    ASSERT_TRUE(r.area.unlock().ok());
  }
  // The field of the record of this name as the file holds it.
  Value stored(const std::string& n, const std::string& field) {
    Reader r(*this);
    EXPECT_TRUE(r.find(n)) << n;
    return r.area.get(field);
  }
  // True when another station could lock the record of this name now.
  bool lockable(const std::string& n) {
    Reader r(*this);
    return r.find(n) && r.area.lock_record().ok();
  }
  std::uint32_t records() {
    Reader r(*this);
    return r.area.reccount();
  }
  // The modem bytes sent to port 1 so far.
  std::string modem() { return serial.sent[1]; }
  // Runs the browse screen over the keys, which must end with Esc on the bar.
  void browse(std::initializer_list<int> keys) {
    f.keys.push(keys);
    EXPECT_TRUE(MAINPAGE(ctx));
    EXPECT_TRUE(f.keys.empty()) << f.keys.pending() << " keys left";
  }
  // The text of some snapshot at a row and column.
  std::string shot(std::size_t i, int r, int c, int n) { return text(snapshots.at(i), r, c, n); }
};

}  // namespace zp::test
