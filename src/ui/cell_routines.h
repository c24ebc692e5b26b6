// The native cell routines: colouring a rectangle without touching its
// characters, vertical lines that join the horizontal lines they cross, the
// adapter class and video mode, blanks to zeros and the Alt-letter key codes.
// They work straight on the console's 25 x 80 cell buffer (rows 0-24,
// columns 0-79) and never touch a cell off the screen; they do not refresh
// the display (the next pause or key wait does).
//
// Their numeric parameters count as given when they are passed and are
// numbers (see ui/arg.h); 0 is an ordinary value.
#pragma once

#include <string>
#include <string_view>

#include "runtime/runtime.h"
#include "ui/arg.h"

namespace zp {

// Gives the cells of rows top..bottom, columns left..right the colour's
// attribute (a colour string or an attribute number) and keeps their
// characters. A bottom or right that is not a number stands for top or left.
// Does nothing unless all five parameters are passed, top and left are
// numbers and the colour is a string or a number.
void C_SETATTR(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
               const Arg& colour);

// Draws a vertical line down a column from top (default 0) to bottom
// (default 24), single (type 1, the default) or double (any other number),
// starting at the first horizontal line it meets and joining the lines it
// crosses and the one it ends on. Gives -1 when no column is given, else 0.
int C_VLINE(Runtime& rt, const Arg& column = {}, const Arg& top = {}, const Arg& bottom = {},
            const Arg& type = {});

// The adapter class: 0 monochrome, 3 a colour terminal (classes 1 and 2 do
// not occur on a terminal).
int C_GETVIDEO(Runtime& rt);

// Sets a video mode (default 0). The text modes (0-3 and 7) clear the screen
// to blanks in light grey on black with the cursor shown at the top left, as
// setting a mode did; the terminal has no other modes, so any other number
// leaves the screen as it is and the cell buffer stays in use. Pictures are
// shown through the picture kit, not through here.
void C_SETMODE(Runtime& rt, const Arg& mode = {});

// The text with every blank turned into "0".
std::string C_BTOZ(std::string_view text);

// The Alt-key code of the text's first character if it is a letter A-Z (in
// either case), else 0.
int C_ALT(std::string_view text);

}  // namespace zp
