#include <gtest/gtest.h>

#include <set>

#include "tools/effects.h"
#include "tools_fixture.h"

namespace zp {
namespace {

const std::string kText31 = "ABCDEFGHIJKLMNOpqrstuvwxyz01234";

TEST(Crash, TheHalvesOfAThirtyOneCharacterTextMeetAtColumn24) {
  test::ToolStation s;
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  ASSERT_TRUE(ZULCRASH(s.ctx, 10, kText31, 10, 0, 1, 200));

  ASSERT_EQ(s.frames().size(), 25u);  // one step per column up to the final one, the tone
  const std::string first = s.frame_row(0, 10);
  EXPECT_EQ(first.substr(0, 16), " ABCDEFGHIJKLMNO");  // left half (15) at column 1
  EXPECT_EQ(first.substr(62, 17), "pqrstuvwxyz01234 ");  // right half (16) at 78 - 16
  EXPECT_EQ(s.frame_row(23, 10).substr(24, 31), kText31);  // the last step: they meet
  for (const auto& frame : s.frames()) EXPECT_FALSE(frame.cursor.visible);

  // Without fly mode the halves leave blanks behind them; column 79 is untouched.
  EXPECT_EQ(s.row(10).substr(0, 79), std::string(24, ' ') + kText31 + std::string(24, ' '));
  EXPECT_EQ(s.rt().con.cells().at(10, 79), before.at(10, 79));
  EXPECT_EQ(test::changes_outside(before, s.rt().con.cells(), {10, 0, 10, 78}), 0);
  EXPECT_TRUE(s.rt().con.cursor_visible());
  ASSERT_EQ(s.r.speaker.tones.size(), 1u);
  EXPECT_EQ(s.r.speaker.tones[0].hz, 200);
  EXPECT_EQ(s.r.clock.elapsed_us(), 24 * 10 * 10 + 55'000);  // 24 steps of 10, one tick
}

TEST(Crash, FlyModeShowsEachStepOnlyDuringItsPause) {
  test::ToolStation s;
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  ASSERT_TRUE(ZULCRASH(s.ctx, 3, kText31, 1, 1, 0, 200));
  EXPECT_EQ(s.frame_row(5, 3).substr(6, 15), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(s.frame_row(6, 3)[5], before.at(3, 5).ch);  // the blank of the step before is gone
  EXPECT_EQ(test::changes_outside(before, s.rt().con.cells(), {3, 24, 3, 54}), 0);
  EXPECT_TRUE(s.r.speaker.tones.empty());
}

TEST(Crash, ATextShorterThanTwoIsRefused) {
  for (const std::string text : {"", "X"}) {
    test::ToolStation s;
    test::fill_pattern(s.rt().con.cells());
    const Cells before = s.rt().con.cells();
    EXPECT_FALSE(ZULCRASH(s.ctx, 10, text, 10, 0, 1, 200)) << text;
    EXPECT_EQ(s.rt().con.cells(), before);
    EXPECT_TRUE(s.r.speaker.tones.empty());
  }
}

TEST(TvOff, AMarkFallsThenTheBlankGrowsOverRowsOneTo23) {
  test::ToolStation s;
  s.rt().con.set_colour("W/N");
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  ASSERT_TRUE(ZUL_TV_OFF(s.ctx, 1, 50));

  ASSERT_EQ(s.frames().size(), 13u + 12u);
  for (int y = 0; y <= 12; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(s.r.ch(y, y, 40), 173);
    if (y > 0) EXPECT_EQ(s.r.ch(y, y - 1, 40), before.at(y - 1, 40).ch);  // it moved on
    EXPECT_FALSE(s.frames()[y].cursor.visible);
  }
  EXPECT_EQ(s.r.ch(13, 12, 40), 255);  // the first growth: the middle cell only
  EXPECT_EQ(s.r.ch(13, 12, 41), before.at(12, 41).ch);
  EXPECT_EQ(s.r.ch(14, 11, 36), 255);  // one row up and down, four columns each side
  EXPECT_EQ(s.r.ch(14, 11, 35), before.at(11, 35).ch);
  EXPECT_EQ(s.r.ch(14, 10, 40), before.at(10, 40).ch);

  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Cell cell = s.rt().con.cells().at(r, c);
      if (r >= 1 && r <= 23) {
        EXPECT_EQ(cell, (Cell{255, 0x07})) << r << "," << c;
      } else {
        EXPECT_EQ(cell, before.at(r, c)) << r << "," << c;
      }
    }
  EXPECT_EQ(s.r.clock.elapsed_us(), (13 * 75 + 12 * 50) * 10);  // steps of 10 us
}

TEST(TvOff, OtherTypesDrawNothing) {
  test::ToolStation s;
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  EXPECT_TRUE(ZUL_TV_OFF(s.ctx, 2, 50));
  EXPECT_EQ(s.rt().con.cells(), before);
}

TEST(Sleep, WandersUntilTheFirstKeyAndSwallowsIt) {
  test::ToolStation s;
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
  test::ToolStation s;  // the clock starts at Tuesday 12/22/2026 10:00:00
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
