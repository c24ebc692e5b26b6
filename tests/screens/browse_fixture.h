// The browse screen's fixture: the record screens' fixture (fields set and
// read as another station would), with another station's work area that a
// test can hold locks in, the modem bytes, and the browse screen run over a
// script of keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screens/browse.h"
#include "screens/record_screen_fixture.h"
#include "support/fake_pictures.h"

namespace zp::test {

using FieldValues = RecordScreenFixture::Values;

struct BrowseFixture : RecordScreenFixture {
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
