// Helpers for the window and screen routine tests: a patterned screen on
// which every changed cell shows and a count of changes outside a rectangle.
// The run time that keeps every screen shown, for each step of an
// animation, is the suite's FakeRuntime with Frames::Keep.
#pragma once

#include <vector>

#include "platform/cells.h"
#include "support/fakes.h"
#include "ui/rect.h"

namespace zp::test {

// Letters a-z and attributes 0x10-0x6F varying from cell to cell.
inline void fill_pattern(Cells& cells) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      cells.at(r, c) = Cell{static_cast<std::uint8_t>('a' + (r * kCols + c) % 26),
                            static_cast<std::uint8_t>(0x10 + (r * 7 + c) % 0x60)};
}

// Cells that differ between the two screens and lie outside `allowed`.
inline int changes_outside(const Cells& before, const Cells& after, const Rect& allowed) {
  int n = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const bool inside =
          r >= allowed.top && r <= allowed.bottom && c >= allowed.left && c <= allowed.right;
      if (!inside && !(before.at(r, c) == after.at(r, c))) ++n;
    }
  return n;
}

}  // namespace zp::test
