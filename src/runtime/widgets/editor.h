// The text editor (MEMOEDIT) over a region of the screen. It never reflows:
// long lines scroll sideways, and text that was not changed comes back byte
// for byte (CR LF or LF line ends, tabs and every CP437 byte kept).
// Ctrl+W ends keeping the changes; Esc ends giving back the text as it was
// read. Arrows, PgUp, PgDn, Home, End, Ctrl+Home/End equivalents, Enter
// (splits the line), Backspace, Del, Ins and typing edit the text. Typing
// inserts until Ins switches to overwriting; Tab inserts a tab byte. Ctrl+Home
// and Ctrl+PgUp go to the start of the text, Ctrl+PgDn to its end (Ctrl+End
// arrives as Ctrl+W). A line split by Enter ends in the text's first line
// end (CR LF when it has none); every other line keeps its own. Hot keys are
// served.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace zp {

struct EditResult {
  std::string text;    // the edited text, or the original after Esc
  bool saved = false;  // ended with Ctrl+W
};

// `editable` false shows the text read-only (the cursor keys still move and
// the result is always the original text).
EditResult edit_text(Runtime& rt, const std::string& text, int top, int left, int bottom,
                     int right, bool editable = true);

}  // namespace zp
