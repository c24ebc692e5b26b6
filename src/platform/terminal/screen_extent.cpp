// The last row of the program's output.

#include "platform/terminal/screen_extent.h"

namespace zp {
namespace {

bool shows_text(const Cell& cell, ColourDepth depth) {
  if (cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF) return false;
  return !cell_style(cell.attr, depth).blank;
}

int last_text_row(const Cells& cells, ColourDepth depth) {
  // Going from the bottom up, the first readable cell settles the answer.
  for (int r = kRows - 1; r >= 0; --r)
    for (int c = 0; c < kCols; ++c)
      if (shows_text(cells.at(r, c), depth)) return r;
  return -1;
}

}  // namespace

int last_output_row(const Cells& cells, const CursorState& cursor, ColourDepth depth) {
  const int text = last_text_row(cells, depth);
  // With text down to row 4, a cursor on row 7 gives 6 and one on row 5 gives 4.
  return cursor.row - 1 > text ? cursor.row - 1 : text;
}

}  // namespace zp
