#include <gtest/gtest.h>

#include <set>

#include "support/station_fixture.h"
#include "tools/effects.h"
#include "ui/ui_fixture.h"

namespace zp {
namespace {

const std::string kText31 = "ABCDEFGHIJKLMNOpqrstuvwxyz01234";

TEST(Crash, TheHalvesOfAThirtyOneCharacterTextMeetAtColumn24) {
  test::StationFixture s{test::kRecordingStation};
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
  ASSERT_EQ(s.f.speaker.tones.size(), 1u);
  EXPECT_EQ(s.f.speaker.tones[0].hz, 200);
  EXPECT_EQ(s.f.clock.elapsed_us(), 24 * 10 * 10 + 55'000);  // 24 steps of 10, one tick
}

TEST(Crash, FlyModeShowsEachStepOnlyDuringItsPause) {
  test::StationFixture s{test::kRecordingStation};
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  ASSERT_TRUE(ZULCRASH(s.ctx, 3, kText31, 1, 1, 0, 200));
  EXPECT_EQ(s.frame_row(5, 3).substr(6, 15), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(s.frame_row(6, 3)[5], before.at(3, 5).ch);  // the blank of the step before is gone
  EXPECT_EQ(test::changes_outside(before, s.rt().con.cells(), {3, 24, 3, 54}), 0);
  EXPECT_TRUE(s.f.speaker.tones.empty());
}

TEST(Crash, ATextShorterThanTwoIsRefused) {
  for (const std::string text : {"", "X"}) {
    test::StationFixture s{test::kRecordingStation};
    test::fill_pattern(s.rt().con.cells());
    const Cells before = s.rt().con.cells();
    EXPECT_FALSE(ZULCRASH(s.ctx, 10, text, 10, 0, 1, 200)) << text;
    EXPECT_EQ(s.rt().con.cells(), before);
    EXPECT_TRUE(s.f.speaker.tones.empty());
  }
}

TEST(TvOff, AMarkFallsThenTheBlankGrowsOverRowsOneTo23) {
  test::StationFixture s{test::kRecordingStation};
  s.rt().con.set_colour("W/N");
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  ASSERT_TRUE(ZUL_TV_OFF(s.ctx, 1, 50));

  ASSERT_EQ(s.frames().size(), 13u + 12u);
  for (int y = 0; y <= 12; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(s.f.frame_ch(y, y, 40), 173);
    if (y > 0) {
      EXPECT_EQ(s.f.frame_ch(y, y - 1, 40), before.at(y - 1, 40).ch);  // it moved on
    }
    EXPECT_FALSE(s.frames()[y].cursor.visible);
  }
  EXPECT_EQ(s.f.frame_ch(13, 12, 40), 255);  // the first growth: the middle cell only
  EXPECT_EQ(s.f.frame_ch(13, 12, 41), before.at(12, 41).ch);
  EXPECT_EQ(s.f.frame_ch(14, 11, 36), 255);  // one row up and down, four columns each side
  EXPECT_EQ(s.f.frame_ch(14, 11, 35), before.at(11, 35).ch);
  EXPECT_EQ(s.f.frame_ch(14, 10, 40), before.at(10, 40).ch);

  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Cell cell = s.rt().con.cells().at(r, c);
      if (r >= 1 && r <= 23) {
        EXPECT_EQ(cell, (Cell{255, 0x07})) << r << "," << c;
      } else {
        EXPECT_EQ(cell, before.at(r, c)) << r << "," << c;
      }
    }
  EXPECT_EQ(s.f.clock.elapsed_us(), (13 * 75 + 12 * 50) * 10);  // steps of 10 us
}

TEST(TvOff, OtherTypesDrawNothing) {
  test::StationFixture s{test::kRecordingStation};
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  EXPECT_TRUE(ZUL_TV_OFF(s.ctx, 2, 50));
  EXPECT_EQ(s.rt().con.cells(), before);
}

}  // namespace
}  // namespace zp
