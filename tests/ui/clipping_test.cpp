// Windows that hang over the screen's edges: every routine writes only the
// on-screen cells of what it draws, and none wraps into the next row.
#include <functional>

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "ui/boxes.h"
#include "ui/cell_routines.h"
#include "ui/saved_windows.h"
#include "ui/windows.h"
#include "ui_fixture.h"

namespace zp {
namespace {

TEST(Clipping, NothingIsWrittenOutsideTheOnScreenPartOfAWindow) {
  // Declared outside the table because the saved-window case captures it by reference and runs
  // later, in the loop.
  WindowStore ws;
  struct Case {
    const char* what;
    std::function<void(Runtime&)> draw;
    // The cells that may change: the area asked for, cut to rows 0-24 and columns 0-79. Rows 22-30
    // and columns 75-90, for instance, become {22, 75, 24, 79}.
    Rect allowed;
  } cases[] = {
      {"colour over the top-left corner",
       [](Runtime& rt) { C_SETATTR(rt, -3, -3, 2, 2, "W+/R"); }, {0, 0, 2, 2}},
      {"colour over the bottom-right corner",
       [](Runtime& rt) { C_SETATTR(rt, 22, 75, 30, 90, 0x4F); }, {22, 75, 24, 79}},
      {"drawn window over the right and bottom edges",
       [](Runtime& rt) { ZULFILLWIN(rt, 20, 70, 30, 90, 176, 1); }, {20, 70, 24, 79}},
      {"drawn window over the left and top edges",
       [](Runtime& rt) { ZULFILLWIN(rt, -5, -5, 3, 5, 176, 1); }, {0, 0, 3, 5}},
      {"box with a divider below the screen",
       [](Runtime& rt) { C_BOX(rt, 20, 70, 30, 90, 2, Arg(), true, 1, {22, 40}); },
       {20, 70, 24, 79}},
      {"solid box over the left edge",
       [](Runtime& rt) { C_BOX(rt, 2, -4, 6, 3, 5, Arg(), true, 1, {4}); }, {2, 0, 6, 3}},
      {"shadow of a window in the corner",
       [](Runtime& rt) { C_SHADOWIT(rt, 20, 70, 23, 78, "R", 0x08); }, {21, 72, 24, 79}},
      {"centred text longer than the screen",
       [](Runtime& rt) { C_BCENTER(rt, 3, 70, 100, Arg(), std::string(120, 'Q')); },
       {3, 0, 3, 79}},
      {"title longer than the screen",
       [](Runtime& rt) { ZULTITLE(rt, std::string(100, 'T'), 2); }, {1, 0, 3, 79}},
      {"text in a saved window hanging off the screen",
       [&ws](Runtime& rt) {
         // The save has to come first, since it returns the handle that the text is written
         // through. Sixty letters starting near column 76 run far past column 79; if they wrapped,
         // they would land at the left of the next row, outside the allowed cells.
         const int h = C_WSAVE(rt, ws, 22, 76, 26, 84);
         C_WSAY(rt, ws, h, 0, 0, std::string(60, 'S'), "W+/B");
       },
       {22, 76, 24, 79}},
      {"vertical line from above to below the screen",
       [](Runtime& rt) { C_VLINE(rt, 79, -5, 40); }, {0, 79, 24, 79}},
  };
  for (const auto& c : cases) {
    test::FakeRuntime f;
    // Blank the screen with horizontal lines in it, so that lines and
    // junctions also show wherever they would land.
    test::fill_pattern(f.console.cells());
    for (int col = 0; col < kCols; ++col) f.console.put(12, col, 196, 0x07);
    // Taken after the line is laid on row 12, or the line's own 80 cells would count as changes.
    const Cells before = f.console.cells();
    c.draw(f.rt);
    EXPECT_EQ(test::changes_outside(before, f.console.cells(), c.allowed), 0)
        << c.what << "\n" << f.dump();
    // Without this, a routine that refused any window crossing an edge would pass the check above
    // by drawing nothing. One changed cell is enough here; the exact look of the visible part is
    // not compared.
    EXPECT_FALSE(f.console.cells() == before) << c.what << ": the on-screen part is drawn";
  }
}

}  // namespace
}  // namespace zp
