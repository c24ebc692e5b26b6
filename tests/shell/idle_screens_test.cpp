#include <gtest/gtest.h>

#include "shell/idle_screens.h"
#include "support/station_fixture.h"
#include "ui/ui_fixture.h"

namespace zp {
namespace {

TEST(Sleep, WandersUntilTheFirstKeyAndSwallowsIt) {
  test::StationFixture s{test::kRecordingStation};
  s.rt().con.set_colour("N/BG");
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  // Each row: a look at the keyboard (10 ms), then 20 ticks (1099 ms). The
  // key comes during the 52nd row, past the wrap of the column after 50.
  s.keys().push_after_ms(51 * 1109 + 500, 'x');
  s.keys().push('y');

  EXPECT_TRUE(ZULSLEEP(s.ctx, "MAINMENU", 1, "IX2"));
  EXPECT_EQ(s.rt().inkey(0), 'y');  // the key that woke it was not passed on
  EXPECT_EQ(s.rt().con.cells(), before);
  EXPECT_EQ(s.rt().con.colour().substr(0, 8), "W+/B,B/W");  // ZULCOLORS on a colour display

  const std::string line = "Zulmark program is sleeping";
  EXPECT_TRUE(s.shown_at(1, 1, line));
  EXPECT_TRUE(s.shown_at(2, 2, line));
  EXPECT_TRUE(s.shown_at(1, 24, line));  // the 24th row of the walk starts over at row 1
  EXPECT_TRUE(s.shown_at(5, 0, line));   // the 51st: past column 50, back to 0
  EXPECT_TRUE(s.shown_at(6, 1, line));
  EXPECT_FALSE(s.shown_at(7, 2, line));  // the key came first
  // Blinking white on a cleared screen.
  const auto& shown = s.frames().at(1);  // the first row's pause
  EXPECT_EQ(shown.cells.at(1, 1).attr, 0x87);
  EXPECT_EQ(shown.cells.at(0, 0), (Cell{' ', 0x07}));
  EXPECT_EQ(shown.cells.at(1, 0), (Cell{' ', 0x07}));
}

TEST(ClockWindow, ShowsTheRunningClockUntilAKeyAndRestoresTheScreen) {
  test::StationFixture s{test::kRecordingStation};  // the clock starts at Tuesday 12/22/2026 10:00:00
  s.rt().set.century = true;
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  s.ctx.st.I = 7;
  s.keys().push_after_ms(3000, 'x');
  s.keys().push('y');

  EXPECT_TRUE(ZULTIME24(s.ctx, "MAINMENU", 1, "IX2"));
  const std::size_t last = s.frames().size() - 1;
  EXPECT_EQ(s.frame_row(last, 4).substr(10, 21), "\xDA" + std::string(19, '\xC4') + "\xBF");
  EXPECT_EQ(s.frame_row(last, 6).substr(12, 16), "Date:\xFF" "12/22/2026");
  EXPECT_EQ(s.frame_row(last, 7).substr(12, 11), "Time:\xFF" "10:00");
  EXPECT_EQ(s.frame_row(last, 8).substr(12, 17), "Day :\xFF" "Tuesday  \xFF\xFF");
  EXPECT_EQ(s.frame_row(last, 9).substr(11, 19), std::string(19, '\xFF'));
  EXPECT_FALSE(s.frames()[last].cursor.visible);
  std::set<std::string> times;
  for (std::size_t i = 0; i < s.frames().size(); ++i) times.insert(s.frame_row(i, 7).substr(18, 8));
  EXPECT_TRUE(times.count("10:00:01") && times.count("10:00:03"));  // the time runs

  EXPECT_EQ(s.rt().inkey(0), 'y');  // the key that ended it was dropped
  EXPECT_EQ(s.rt().con.cells(), before);
  EXPECT_TRUE(s.rt().con.cursor_visible());
  EXPECT_EQ(s.ctx.st.I, 1);
}

}  // namespace
}  // namespace zp
