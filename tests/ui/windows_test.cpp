/*
 * Checks the routines that draw boxes, shadows and titles, both by the screens shown on the way
 * and by the final result. Where the animation matters, the runtime keeps each shown screen, so a
 * test can look up a step by its index and compare the elapsed time with steps times pause.
 * Elsewhere the console is filled with a pattern and compared with a copy, which exposes writes
 * outside the expected area. Frame characters are given as codes: 201 and 188 are the double
 * frame's top-left and bottom-right corners, 218 and 217 the single one's.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "ui/windows.h"
#include "ui_fixture.h"

namespace zp {
namespace {

TEST(Explode, GrowsFromTheCentreCellTwoColumnsARow) {
  test::FakeRuntime w{test::Frames::Keep};
  w.console.clear();
  // With no centre given it is the middle, rounded down: row (1 + 4) / 2 = 2 and column (2 + 77) /
  // 2 = 39.
  C_EXPLODE(w.rt, 1, 2, 4, 77, Arg(), Arg(), 25);
  const auto& frames = w.display.frames;
  // The column sides are the slowest: 39 to 2 and 39 to 77 in steps of two.
  ASSERT_EQ(frames.size(), 19u) << "one screen shown per step";
  // The left side passes 39, 37, ... 3, which is 19 steps. The final box adds neither a shown
  // screen nor a pause, so it is read from the console further down.
  EXPECT_EQ(w.elapsed_ms(), 19 * 25);
  // First step: the single cell at row 2, column 39.
  EXPECT_EQ(w.frame_ch(0, 2, 39), 205);
  EXPECT_EQ(w.frame_ch(0, 2, 38), ' ');
  EXPECT_EQ(w.frame_ch(0, 2, 40), ' ');
  EXPECT_EQ(w.frame_ch(0, 1, 39), ' ');
  // Second: rows 1-3, columns 37-41.
  EXPECT_EQ(w.frame_ch(1, 1, 37), 201);
  EXPECT_EQ(w.frame_ch(1, 3, 41), 188);
  // The bottom is at row 3 in this step and reaches its target, row 4, in the next, while the
  // columns go on growing.
  EXPECT_EQ(w.frame_ch(1, 4, 39), ' ') << "the bottom grows one row a step";
  // Last step before the final box: rows 1-4, columns 3-75.
  EXPECT_EQ(w.frame_ch(18, 1, 3), 201);
  EXPECT_EQ(w.frame_ch(18, 4, 75), 188);
  // The final box.
  EXPECT_EQ(w.console.cells().at(1, 2).ch, 201);
  EXPECT_EQ(w.console.cells().at(4, 77).ch, 188);
  EXPECT_EQ(w.console.cells().at(2, 2).ch, 186);
  EXPECT_EQ(w.console.cells().at(1, 3).ch, 205);
  EXPECT_EQ(w.console.cells().at(2, 3).ch, ' ');
}

TEST(Explode, FrameArgument) {
  struct Case {
    const char* what;
    Arg frame;
    std::uint8_t corner;
  } cases[] = {{"missing: double", Arg(), 201}, {"text: double", "S", 201},
               {"0 is missing: double", 0, 201}, {"1 single", 1, 218},
               {"2 double", 2, 201},           {"3 no frame", 3, ' '}};
  for (const auto& c : cases) {
    test::FakeRuntime f;
    // The pattern has no blanks, so a blank at 6,6 or in the corner must have been written by the
    // routine, even when no frame is drawn.
    test::fill_pattern(f.console.cells());
    C_EXPLODE(f.rt, 5, 5, 8, 20, Arg(), Arg(), Arg(), c.frame);
    EXPECT_EQ(f.ch(5, 5), c.corner) << c.what;
    EXPECT_EQ(f.ch(6, 6), ' ') << c.what << ": the box is cleared";
  }
}

TEST(Explode, DrawsInTheGivenColourAndPutsTheOldOneBack) {
  test::FakeRuntime f;
  f.console.set_colour("W/B,N/W");
  const std::string before = f.console.colour();
  C_EXPLODE(f.rt, 5, 5, 8, 20, Arg(), Arg(), 1, 2, "W+/R");
  // Bright white on red is 4 * 16 + 15 = 0x4F.
  EXPECT_EQ(f.attr(5, 5), 0x4F);
  EXPECT_EQ(f.attr(6, 6), 0x4F);
  // The routine draws in another colour for a while, so the console's setting must be the same
  // afterwards, or later output would come out in white on red.
  EXPECT_EQ(f.console.colour(), before);
  EXPECT_EQ(f.console.standard(), 0x17);

  test::fill_pattern(f.console.cells());
  const Cells patterned = f.console.cells();
  C_EXPLODE(f.rt, 10, 30, 12, 40, 11, 35);  // centre given
  // The pattern holds 0x1C at this cell, so 0x17 can come only from the drawing.
  EXPECT_EQ(f.attr(11, 31), 0x17) << "the current colour by default";
  EXPECT_EQ(test::changes_outside(patterned, f.console.cells(), {10, 30, 12, 40}), 0);
}

TEST(Explode, TargetSidesOffTheScreenAreHeldToItsEdges) {
  test::FakeRuntime f;
  EXPECT_EQ(C_EXPLODE(f.rt, -3, -5, 30, 90, Arg(), Arg(), 1), 0);
  EXPECT_EQ(f.ch(0, 0), 201);
  EXPECT_EQ(f.ch(24, 79), 188);
  // The return value is 0 here as well, so it does not tell a caller whether a box was drawn.
  EXPECT_EQ(C_EXPLODE(f.rt, 10, 10, 5, 20), 0) << "an upside-down box draws nothing";
}

// ZULFALLWIN(3, 10, 7, 40): height 4; grows over rows 0-0 .. 0-3, falls over
// rows 0-4, 1-5 and 2-6, and lands on rows 3-7.
TEST(FallWin, GrowsFromRowZeroThenFallsEachFrameOnlyDuringItsPause) {
  test::FakeRuntime w{test::Frames::Keep};
  test::fill_pattern(w.console.cells());
  const Cells patterned = w.console.cells();
  ZULFALLWIN(w.rt, 3, 10, 7, 40, 5, 176, 2);
  const auto& frames = w.display.frames;
  // Growing takes bottom - top = 4 steps and falling takes one for each row above the target, here
  // 3.
  ASSERT_EQ(frames.size(), 7u);
  EXPECT_EQ(w.elapsed_ms(), 7 * 5);
  const int tops[] = {0, 0, 0, 0, 0, 1, 2};
  const int bottoms[] = {0, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 7; ++i) {
    const Rect box{tops[i], 10, bottoms[i], 40};
    if (box.top == box.bottom) {
      EXPECT_EQ(w.frame_ch(i, 0, 10), 205) << "a one-row frame is a line";
      EXPECT_EQ(w.frame_ch(i, 0, 40), 205);
    } else {
      EXPECT_EQ(w.frame_ch(i, box.top, 10), 201) << i;
      EXPECT_EQ(w.frame_ch(i, box.bottom, 40), 188) << i;
      EXPECT_EQ(w.frame_ch(i, box.bottom, 11), 205) << i;
    }
    // Only the frame's border differs from the screen under it.
    Rect inner{box.top + 1, 11, box.bottom - 1, 39};
    int border_changes = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        // For boxes of one or two rows the inner rectangle is empty, for example rows 1 to -1, so
        // the whole box then counts as border.
        const bool in_inner = r >= inner.top && r <= inner.bottom && c >= 11 && c <= 39;
        const bool on_box = r >= box.top && r <= box.bottom && c >= 10 && c <= 40;
        // Comparing with the untouched pattern also catches a border left behind by the previous
        // step, since its cells would lie outside the present box.
        if (!(frames[i].cells.at(r, c) == patterned.at(r, c))) {
          EXPECT_TRUE(on_box && !in_inner) << "frame " << i << " cell " << r << "," << c;
          ++border_changes;
        }
      }
    // Guards against a step that drew nothing, which would pass the check above.
    EXPECT_GT(border_changes, 0);
    EXPECT_FALSE(frames[i].cursor.visible) << "cursor hidden while it draws";
  }
  // In place: frame, fill, shadow on the left; cursor shown again.
  const auto& cells = w.console.cells();
  EXPECT_EQ(cells.at(3, 10).ch, 201);
  EXPECT_EQ(cells.at(7, 40).ch, 188);
  // The fill appears once the window has landed; while moving, the inside still showed the screen
  // beneath.
  EXPECT_EQ(cells.at(4, 11).ch, 176);
  EXPECT_EQ(cells.at(6, 39).ch, 176);
  EXPECT_EQ(cells.at(2, 20), patterned.at(2, 20)) << "rows above are what they were";
  EXPECT_EQ(cells.at(8, 9).attr, 0x07) << "shadow: light grey on black";
  EXPECT_EQ(cells.at(8, 9).ch, patterned.at(8, 9).ch);
  EXPECT_EQ(cells.at(8, 38).attr, 0x07);
  // The lower strip ends two columns short of the right side: 40 - 2 = 38, so column 39 is
  // untouched.
  EXPECT_EQ(cells.at(8, 39), patterned.at(8, 39));
  EXPECT_EQ(test::changes_outside(patterned, cells, {3, 8, 8, 40}), 0);
  EXPECT_TRUE(w.console.cursor_visible());
}

TEST(FallWin, TopZeroSkipsTheFallingPhase) {
  test::FakeRuntime w{test::Frames::Keep};
  ZULFALLWIN(w.rt, 0, 10, 4, 40, 100, 176, 1);
  ASSERT_EQ(w.display.frames.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.frame_ch(i, 0, 20), 196) << "every frame starts at row 0";
    // Step i has its bottom on row i. At i = 0 the box is a single line, so its end is the line
    // character and not a corner.
    EXPECT_EQ(w.frame_ch(i, i, 40), i == 0 ? 196 : 217);
  }
  EXPECT_EQ(w.elapsed_ms(), 400);
  EXPECT_EQ(w.console.cells().at(0, 10).ch, 218) << "frame 1 is single";
}

TEST(FallWin, FillCharacterAndFrameAreClamped) {
  // The fill is held to 0-255, so 300 becomes 255 and -4 becomes 0. A frame of 0 gives the double
  // default, while -3 is raised to 1, single, and 9 is lowered to 2.
  struct Case {
    int fill, frame;
    std::uint8_t inside, corner;
  } cases[] = {{0, 2, 0, 201},    {176, 1, 176, 218}, {300, 2, 255, 201},
               {-4, -3, 0, 218},  {65, 0, 65, 201},   {65, 9, 65, 201}};
  for (const auto& c : cases) {
    test::FakeRuntime f;
    ZULFALLWIN(f.rt, 10, 10, 14, 40, 0, c.fill, c.frame);
    EXPECT_EQ(f.ch(12, 20), c.inside) << "fill " << c.fill;
    EXPECT_EQ(f.ch(10, 10), c.corner) << "frame " << c.frame;
  }
}

TEST(FallWin, AWindowPastTheEdgesIsHeldOnTheScreen) {
  test::FakeRuntime f;
  test::fill_pattern(f.console.cells());
  const Cells patterned = f.console.cells();
  ZULFALLWIN(f.rt, 20, 70, 30, 90, 1, 176, 2);
  EXPECT_EQ(f.ch(20, 70), 201);
  EXPECT_EQ(f.ch(24, 78), 188) << "bottom held to 24, right to 78";
  EXPECT_EQ(f.console.cells().at(22, 79), patterned.at(22, 79));
  // The allowed area starts at column 68 for the two shadow columns left of the window. With the
  // bottom on row 24 there is no row left for a lower strip.
  EXPECT_EQ(test::changes_outside(patterned, f.console.cells(), {20, 68, 24, 78}), 0);
}

TEST(Shadow, StripsOnEitherSideClippedAtEveryEdge) {
  // The side strip is two columns wide and starts one row below the top; the lower strip lies on
  // the row under the window. For 10,10,14,40 on the left, that is rows 11-15 by columns 8-9, 10
  // cells, plus columns 10-38 on row 15, 29 cells: 39 together.
  struct Case {
    const char* what;
    int top, left, bottom, right;
    Arg side;
    int cells;
  } cases[] = {
      {"left", 10, 10, 14, 40, Arg(), 5 * 2 + 29},
      {"\"L\" is left", 10, 10, 14, 40, "L", 39},
      {"1 is left", 10, 10, 14, 40, 1, 39},
      // On the right the strips share the cell at row 15, column 41.
      {"other text right", 10, 10, 14, 40, "R", 5 * 2 + 30 - 1},
      {"other number right", 10, 10, 14, 40, 2, 39},
      {"left edge: one column of the strip", 10, 1, 14, 40, Arg(), 5 + 38},
      {"left edge: no strip", 10, 0, 14, 40, Arg(), 39},
      {"bottom edge: no lower strip", 20, 10, 24, 40, Arg(), 4 * 2},
      {"whole screen", 0, 0, 24, 78, Arg(), 0},
      {"right edge", 10, 60, 14, 79, "R", 18},
      {"above the screen", -5, 10, -2, 40, Arg(), 0},
  };
  for (const auto& c : cases) {
    test::FakeRuntime f;
    test::fill_pattern(f.console.cells());
    const Cells before = f.console.cells();
    // 0x08 is below the pattern's attributes, which start at 0x10, so each shadowed cell shows as
    // changed.
    EXPECT_EQ(C_SHADOWIT(f.rt, c.top, c.left, c.bottom, c.right, c.side, 0x08), 0);
    int changed = 0;
    for (int r = 0; r < kRows; ++r)
      for (int col = 0; col < kCols; ++col) {
        const Cell& now = f.console.cells().at(r, col);
        EXPECT_EQ(now.ch, before.at(r, col).ch) << c.what << ": characters stay";
        if (now.attr != before.at(r, col).attr) {
          EXPECT_EQ(now.attr, 0x08) << c.what;
          ++changed;
        }
      }
    // Cells are counted, not writes, so one covered by both strips counts once.
    EXPECT_EQ(changed, c.cells) << c.what;
  }
}

TEST(Shadow, DefaultColourIsTheStandardForegroundOnBlack) {
  test::FakeRuntime f;
  f.console.set_colour("W+/B,N/W");
  C_SHADOWIT(f.rt, 10, 10, 14, 40);
  // Row 11, column 8 is the first cell of the side strip. The blue background is dropped and
  // bright white, 15, stays on black.
  EXPECT_EQ(f.attr(11, 8), 0x0F);
  f.console.set_colour("GR*/R");
  C_SHADOWIT(f.rt, 10, 10, 14, 40, Arg(), "");  // an empty colour is missing
  // GR is 6 and the star sets the high bit, 0x80, giving 0x86; the red background is dropped.
  EXPECT_EQ(f.attr(11, 8), 0x86);
}

TEST(FgColor, TextBeforeTheSlash) {
  // The first slash ends the result, and without one it is empty. Spaces before the slash are
  // trimmed, leading ones stay, and letter case is unchanged.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"W+/R", "W+"}, {"W+", ""}, {"", ""},  {"GR+  /B", "GR+"},
               {"/B", ""},     {"n/w,w+/b", "n"}, {"  B/", "  B"}};
  for (const auto& c : cases) EXPECT_EQ(C_FGCOLOR(c.in), c.out) << c.in;
}

TEST(FillWin, DrawsCornersThenEdgesClockwiseThenTheInsideACharacterAPause) {
  test::FakeRuntime w{test::Frames::Keep};
  w.console.clear();
  ZULFILLWIN(w.rt, 5, 10, 8, 14, 0, 0);  // 178 and pause 30 by default
  // Edges: 3 top, 2 right, 3 bottom, 2 left; inside 2 x 3.
  ASSERT_EQ(w.display.frames.size(), 16u);
  EXPECT_EQ(w.elapsed_ms(), 16 * 30);
  // The first pause comes after the four corners and the first top edge character, so the corners
  // add no steps of their own.
  EXPECT_EQ(w.frame_ch(0, 5, 10), 201);
  EXPECT_EQ(w.frame_ch(0, 5, 14), 187);
  EXPECT_EQ(w.frame_ch(0, 8, 14), 188);
  EXPECT_EQ(w.frame_ch(0, 8, 10), 200);
  EXPECT_EQ(w.frame_ch(0, 5, 11), 205);
  EXPECT_EQ(w.frame_ch(0, 5, 12), ' ');
  // Steps 0-2 are the top edge, 3-4 the right, 5-7 the bottom, 8-9 the left and 10-15 the inside.
  // Each pair of checks takes the cell just drawn and the one due next, which pins the direction.
  EXPECT_EQ(w.frame_ch(3, 6, 14), 186) << "then the right edge downwards";
  EXPECT_EQ(w.frame_ch(3, 7, 14), ' ');
  EXPECT_EQ(w.frame_ch(5, 8, 13), 205) << "the bottom edge from the right";
  EXPECT_EQ(w.frame_ch(5, 8, 12), ' ');
  EXPECT_EQ(w.frame_ch(8, 7, 10), 186) << "the left edge upwards";
  EXPECT_EQ(w.frame_ch(8, 6, 10), ' ');
  EXPECT_EQ(w.frame_ch(10, 6, 11), 178) << "the inside row by row";
  EXPECT_EQ(w.frame_ch(10, 6, 12), ' ');
  EXPECT_EQ(w.console.cells().at(7, 13).ch, 178);
  EXPECT_FALSE(w.display.frames[0].cursor.visible);
  EXPECT_TRUE(w.console.cursor_visible());
}

TEST(FillWin, GivenFillAndPause) {
  test::FakeRuntime w{test::Frames::Keep};
  ZULFILLWIN(w.rt, 10, 10, 14, 59, 176, 1);
  EXPECT_EQ(w.console.cells().at(12, 30).ch, 176);
  // At 1 ms a step the elapsed time equals the number of screens shown, so the count need not be
  // spelled out.
  EXPECT_EQ(w.elapsed_ms(), static_cast<std::int64_t>(w.display.frames.size()));
}

TEST(Title, FramedRowsOneToThreeWithCentredText) {
  test::FakeRuntime f;
  EXPECT_TRUE(ZULTITLE(f.rt, "EXPORT", 2));
  EXPECT_EQ(f.ch(1, 1), 201);
  EXPECT_EQ(f.ch(3, 78), 188);
  // The text starts at 40 minus half its length: 40 - 3 = 37.
  EXPECT_EQ(f.text(2, 37, 6), "EXPORT");
  EXPECT_EQ(f.ch(2, 2), ' ') << "no fill over the inside";
  ZULTITLE(f.rt, "ODD", 1);
  EXPECT_EQ(f.ch(1, 1), 218);
  EXPECT_EQ(f.text(2, 38, 3), "ODD") << "40 - 1.5, integer part";
}

}  // namespace
}  // namespace zp
