// The pop-up window routines that every screen draws with: the exploding
// box, the falling window with its shadow, the window drawn character by
// character and the title bar. They draw on the 25 x 80 screen (rows 0-24,
// columns 0-79) in the current colour unless one is passed, clip everything
// to the screen, and pace their animations on the run time's clock: a pause
// of n units lasts n ms and shows the screen first, so every step is seen.
//
// The "C_" routines read their parameters with the missing-parameter rule
// of C_NOPARM (ui/arg.h); the "ZUL" routines take plain numbers.
//
// Floor: ui, beside sys/ (the two meet only through a links header). The
// folder owns the window and prompt routines and the native screen routines,
// and may call the run time and the platform interfaces.
#pragma once

#include <string>
#include <string_view>

#include "runtime/runtime.h"
#include "ui/arg.h"

namespace zp {

// A box that grows from its centre cell (default: the middle of the target)
// to the target rectangle, clearing and framing each step and pausing
// between steps. Frame 1 single, 2 or a text double (the default), any
// other number none. The colour (default: the current one) is in force
// while it draws. Target sides off the screen are held to its edges.
// Gives 0.
int C_EXPLODE(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
              const Arg& centre_row = {}, const Arg& centre_col = {}, const Arg& pause = {},
              const Arg& frame = {}, const Arg& colour = {});

// A window that grows down from row 0 and falls to its place, each frame
// shown for one pause, then framed (1 single, any other value double),
// filled with the fill character (0-255) and shadowed on its left. The
// cursor is hidden while it draws and shown at the end. A box of one row or
// one column falls as a line.
void ZULFALLWIN(Runtime& rt, int top, int left, int bottom, int right, int pause, int fill,
                int frame);

// Gives the cells of a window's shadow the shadow colour, keeping their
// characters: side "L" or 1 (or missing) left, any other text or number
// right; colour missing: the foreground of the current standard colour on
// black. Shadow cells off the screen are left alone. Gives 0.
int C_SHADOWIT(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
               const Arg& side = {}, const Arg& colour = {});

// The foreground part of a colour string: the text before the first "/"
// without trailing blanks; empty when there is no "/".
std::string C_FGCOLOR(std::string_view colour);

// A double-framed window drawn one character at a time (corners first,
// then the edges clockwise, then the inside row by row), each character
// followed by the pause. Fill 0 means 178, pause 0 means 30. The cursor is
// hidden while it draws and shown at the end.
void ZULFILLWIN(Runtime& rt, int top, int left, int bottom, int right, int fill, int pause);

// A title bar: a frame over rows 1-3, columns 1-78 (double for frame 2, else
// single) with the text centred on row 2. Gives true.
bool ZULTITLE(Runtime& rt, std::string_view text, int frame);

}  // namespace zp
