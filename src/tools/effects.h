// The small screen tools: the opening slide of a title (ZULCRASH) and the
// closing blank of the screen (ZUL_TV_OFF). Effects are paced in idle steps
// of the run time (Runtime::idle_steps); the speed argument is a count of
// steps. Rows 0-24, columns 0-79.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// Slides the two halves of the text along the row from the screen edges
// until they meet, then writes the whole text at column 40 - n/2 (rounded
// down). Fly mode 1 shows each step only during its pause (the screen comes
// back after it); tone switch 1 sounds the frequency for one clock tick when
// the halves meet. Hides the cursor and shows it at the end. False for a
// text shorter than 2 characters (the cursor then stays hidden).
bool ZULCRASH(Context& ctx, int row, const std::string& text, int speed, int fly,
              int tone_switch, int frequency);

// The closing effect of type 1: a mark falls down column 40 to the middle
// row, then a blank rectangle grows from there over rows 1-23 of the whole
// width (filled with character 255 in the current colour). Other types draw
// nothing. Hides the cursor; the caller clears the screen afterwards. True.
bool ZUL_TV_OFF(Context& ctx, int type, int speed);

}  // namespace zp
