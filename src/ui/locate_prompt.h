// The window and the bottom-row texts of the locate commands (the browse
// screen's and the journal's): the text is asked for in a falling window,
// shown while the search runs, and a miss is told with a tone.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace zp {

// Saves the screen, switches confirm mode on, opens the window (rows 10-14,
// columns 10-69, filled with code 176) with "Data: " and a field of 30
// characters at 12,19, reads it, switches confirm mode on again (it stays
// on) and restores the screen. Gives the field's 30 characters.
std::string ask_locate_text(Runtime& rt);

// "Searching for: " + the typed text on row 24 in "R+/B", the row cleared
// first in that colour, the colour in force kept; shown on the terminal at
// once, since the search may take a while.
void show_locate_searching(Console& con, const std::string& typed);

// Clears row 24.
void clear_locate_row(Console& con);

// "Not Found!" at 24,0 while 40 Hz sounds for 10 ticks.
void locate_not_found(Runtime& rt);

}  // namespace zp
