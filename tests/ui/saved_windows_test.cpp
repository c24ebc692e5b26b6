/*
 * Exercises C_WSAVE, C_WMOVE, C_WSAY and C_WRESTORE against a fake console and a WindowStore. The
 * usual path is to save a rectangle, damage or move what is on the screen, restore through the
 * handle and compare the cells with a snapshot taken beforehand. A successful move replaces the
 * handle, so later calls have to use the one it returned. The second fixture swaps the patterned
 * screen for a blank one, so that written text can be read back exactly.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "ui/saved_windows.h"
#include "ui_fixture.h"

namespace zp {
namespace {

struct SavedWindows : ::testing::Test {
  SavedWindows() {
    test::fill_pattern(f.console.cells());
    original = f.console.cells();
  }
  // Writes over every cell of the rectangle.
  void scribble(const Rect& r) {
    // Both bounds are inclusive. '#' is outside the a-z pattern, so a scribbled cell always
    // differs from the original.
    for (int row = r.top; row <= r.bottom; ++row)
      for (int col = r.left; col <= r.right; ++col) f.console.put(row, col, '#', 0x4F);
  }
  test::FakeRuntime f;
  WindowStore ws;
  Cells original;
};

TEST_F(SavedWindows, RestoreGivesBackTheScreenExactly) {
  const int h = C_WSAVE(f.rt, ws, 5, 10, 12, 40);
  // 0 is the failure value, so without this stop the later checks would run on no saved window.
  ASSERT_NE(h, 0);
  scribble({5, 10, 12, 40});
  C_WRESTORE(f.rt, ws, h);
  EXPECT_EQ(f.console.cells(), original) << "characters and attributes";
  // The handle is released: a second restore changes nothing.
  scribble({5, 10, 12, 40});
  // Had the handle survived, the second restore would bring the original back and differ from this
  // snapshot.
  const Cells scribbled = f.console.cells();
  C_WRESTORE(f.rt, ws, h);
  EXPECT_EQ(f.console.cells(), scribbled);
  EXPECT_EQ(ws.size(), 0u);
}

TEST_F(SavedWindows, ReleaseFlagFalseKeepsTheHandle) {
  const int h = C_WSAVE(f.rt, ws, 0, 0, 24, 79);
  scribble({0, 0, 24, 79});
  C_WRESTORE(f.rt, ws, h, false);
  EXPECT_EQ(f.console.cells(), original);
  // Damaging the screen again shows that the saved image outlived the first restore; otherwise the
  // next comparison could pass without any work.
  scribble({3, 3, 4, 4});
  C_WRESTORE(f.rt, ws, h, 1);  // not a logical: the default, release
  EXPECT_EQ(f.console.cells(), original);
  EXPECT_EQ(ws.find(h), nullptr);
}

TEST_F(SavedWindows, MovingRightAndBackRestoresTheScreen) {
  const Rect at{5, 10, 8, 20};
  const int h = C_WSAVE(f.rt, ws, at.top, at.left, at.bottom, at.right);
  f.console.frame(at.top, at.left, at.bottom, at.right, kFrameDouble, 0x1F, ' ');
  const Cells with_window = f.console.cells();

  // Old and new place share columns 11-20, so a move that overwrote cells before reading them
  // would fail below. Just column 10 is uncovered.
  const int moved = C_WMOVE(f.rt, ws, h, 5, 11);
  ASSERT_NE(moved, 0);
  EXPECT_EQ(ws.find(h), nullptr) << "the old handle is replaced";
  EXPECT_EQ(f.console.cells().at(6, 10), original.at(6, 10)) << "what it covered comes back";
  for (int r = 5; r <= 8; ++r)
    for (int c = 10; c <= 20; ++c)
      EXPECT_EQ(f.console.cells().at(r, c + 1), with_window.at(r, c)) << r << "," << c;

  // Uses the handle from the first move, since h is gone. Comparing whole screens also checks that
  // column 21 got back what the window had covered there.
  const int back = C_WMOVE(f.rt, ws, moved, 5, 10);
  EXPECT_EQ(f.console.cells(), with_window);
  C_WRESTORE(f.rt, ws, back);
  EXPECT_EQ(f.console.cells(), original);
  EXPECT_EQ(ws.size(), 0u);
}

TEST_F(SavedWindows, MoveToRowAndColumnZeroAndArgumentsThatAreNotNumbers) {
  const int h = C_WSAVE(f.rt, ws, 3, 3, 4, 6);
  const int moved = C_WMOVE(f.rt, ws, h, 0, 0);
  ASSERT_NE(ws.find(moved), nullptr);
  EXPECT_EQ(ws.find(moved)->rect, (Rect{0, 0, 1, 3})) << "0 is a position, not a missing value";
  // Text in place of the row keeps the current row 0. The window is 2 rows by 4 columns, so column
  // 2 gives columns 2-5.
  const int same_row = C_WMOVE(f.rt, ws, moved, "x", 2);
  EXPECT_EQ(ws.find(same_row)->rect, (Rect{0, 2, 1, 5}));
}

TEST_F(SavedWindows, UnknownHandlesAndUnsaveableRectanglesDoNothing) {
  EXPECT_EQ(C_WSAVE(f.rt, ws, 5, 10, 4, 20), 0) << "bottom above top";
  EXPECT_EQ(C_WSAVE(f.rt, ws, 5, 10, 5, 9), 0) << "right left of left";
  // 200001 by 200001 is about 40 billion cells, more than a 32-bit integer can count.
  EXPECT_EQ(C_WSAVE(f.rt, ws, -100000, -100000, 100000, 100000), 0) << "too large";
  // No save in this test succeeded, so these handles are unknown. 0 is also what a failed save
  // returns, so a caller can pass it on unchecked.
  for (int handle : {0, 7, -1}) {
    C_WRESTORE(f.rt, ws, handle);
    EXPECT_EQ(C_WMOVE(f.rt, ws, handle, 1, 1), 0);
    C_WSAY(f.rt, ws, handle, 0, 0, "text", "W+/R");
  }
  EXPECT_EQ(f.console.cells(), original);
}

TEST_F(SavedWindows, HandlesAreDistinctWhileHeld) {
  const int a = C_WSAVE(f.rt, ws, 0, 0, 1, 1);
  const int b = C_WSAVE(f.rt, ws, 2, 2, 3, 3);
  EXPECT_NE(a, b);
  C_WRESTORE(f.rt, ws, a);
  // The new handle may repeat a's number, which is free again, but not that of b, which is still
  // held.
  const int c = C_WSAVE(f.rt, ws, 4, 4, 5, 5);
  EXPECT_NE(c, b);
  EXPECT_NE(c, 0);
}

TEST_F(SavedWindows, PartlyOffScreenWindowsTouchOnlyTheirOnScreenCells) {
  const int h = C_WSAVE(f.rt, ws, 20, 70, 30, 90);
  ASSERT_NE(h, 0);
  scribble({20, 70, 24, 79});
  // The window is 21 columns wide, so 200 letters run over ten rows, past both the right and the
  // bottom edge of the screen.
  C_WSAY(f.rt, ws, h, 0, 0, std::string(200, 'Z'), "W+/B");
  EXPECT_EQ(test::changes_outside(original, f.console.cells(), {20, 70, 24, 79}), 0);
  C_WRESTORE(f.rt, ws, h);
  EXPECT_EQ(f.console.cells(), original);

  const int inside = C_WSAVE(f.rt, ws, 2, 2, 4, 6);
  const int moved = C_WMOVE(f.rt, ws, inside, 23, 77);  // hangs over two edges
  EXPECT_EQ(test::changes_outside(original, f.console.cells(), {2, 2, 24, 79}), 0);
  // Moved on over the top-left corner: the bottom-right corner gets back
  // what it covered, and only two cells of row 0 show the window, whose
  // third row was taken along from off the screen as blanks.
  C_WMOVE(f.rt, ws, moved, -2, -3);
  EXPECT_EQ(test::changes_outside(original, f.console.cells(), {0, 0, 0, 1}), 0);
  EXPECT_EQ(f.console.cells().at(0, 0), (Cell{' ', 0x07}));
}

struct WSay : SavedWindows {
  // A window over rows 5-7, columns 10-14 (3 rows of 5 columns), blank.
  WSay() {
    // The base constructor has already drawn the pattern and copied it, so the copy must be taken
    // again after clearing.
    f.console.clear();
    original = f.console.cells();
    h = C_WSAVE(f.rt, ws, 5, 10, 7, 14);
  }
  int h = 0;
};

TEST_F(WSay, WrapsAtTheRightEdgeToTheSameColumnAndDropsWhatDoesNotFit) {
  // Offset 1,2 is screen cell 6,12, which leaves three columns a row: ABC on row 6, DEF on row 7,
  // and row 8 is outside the window.
  C_WSAY(f.rt, ws, h, 1, 2, "ABCDEFGHIJKL");
  EXPECT_EQ(f.text(6, 10, 5), "  ABC");
  EXPECT_EQ(f.text(7, 10, 5), "  DEF");
  EXPECT_EQ(test::changes_outside(original, f.console.cells(), {6, 12, 7, 14}), 0)
      << "GHIJKL dropped below the bottom row\n" << f.dump();
}

TEST_F(WSay, TextPositionsMeanMiddleRowAndCentredColumn) {
  // Offsets count from the window's corner at 5,10. XY leaves three spare columns, two of them put
  // on its left, hence column 12; XYZ leaves two, one on each side, hence 11. Rows run 0-2 and
  // columns 0-4, so 3 and 5 are the first values outside.
  struct Case {
    const char* what;
    Arg row, col;
    const char* text;
    int at_row, at_col;
  } cases[] = {
      {"middle row", "M", 1, "XY", 6, 11},
      {"centred, even length", 0, "C", "XY", 5, 12},
      {"centred, odd length", 0, "C", "XYZ", 5, 11},
      {"row outside: top row", 3, 1, "XY", 5, 11},
      {"negative row: top row", -1, 1, "XY", 5, 11},
      {"column outside: left column", 2, 5, "XY", 7, 10},
  };
  for (const auto& c : cases) {
    // Three cases in a row expect XY at 5,11; without clearing, text left by one could make the
    // next pass.
    f.console.clear();
    C_WSAY(f.rt, ws, h, c.row, c.col, c.text);
    EXPECT_EQ(f.text(c.at_row, c.at_col, 2), "XY") << c.what << "\n" << f.dump();
  }
}

TEST_F(WSay, ColourGivesWrittenCellsTheirAttributeAndZeroKeepsIt) {
  // Bright white is 15 and blue is 1, so the attribute is 1 * 16 + 15 = 31.
  C_WSAY(f.rt, ws, h, 0, 0, "AB", "W+/B");
  EXPECT_EQ(f.attr(5, 10), 31);
  EXPECT_EQ(f.attr(5, 11), 31);
  EXPECT_EQ(f.attr(5, 12), 0x07) << "unwritten cells keep theirs";
  C_WSAY(f.rt, ws, h, 1, 0, "CD", 0x4E);
  EXPECT_EQ(f.attr(6, 10), 0x4E);
  // Written over CD on purpose: the 0x4E left there is what a colour of 0 has to preserve.
  C_WSAY(f.rt, ws, h, 1, 0, "EF", 0);
  EXPECT_EQ(f.text(6, 10, 2), "EF");
  EXPECT_EQ(f.attr(6, 10), 0x4E);
}

}  // namespace
}  // namespace zp
