// How far down the program's output reaches on the screen, worked out
// without the terminal library so that it can be tested. When the terminal
// is given back, the shell's prompt goes on the row after it.
#pragma once

#include "platform/cells.h"
#include "platform/display.h"
#include "platform/terminal/cell_style.h"

namespace zp {

// The last row with a character one can read on it (blanks, NULs, code 255
// and unseen cells do not count; a coloured blank row is no output), or the
// row above the cursor when the cursor stands lower, because the program
// moved it there to go on below its text. -1 when there is neither.
int last_output_row(const Cells& cells, const CursorState& cursor, ColourDepth depth);

}  // namespace zp
