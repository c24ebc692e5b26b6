// The two help routines behind F1: the documentation reader (HELPFILE) and
// the context help (HELPME), which shows the topic of HM.DAT whose number
// the current screen left in the state record's HELPME. Both have the shape
// of a hot-key handler; the three handler values are not used.
//
// Floor: tools, beside store/. The folder owns the help viewer, the text
// reader and editor and the screen effects, and may call the state, ui and
// sys, the run time and the platform interfaces.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// Saves the screen, lets the operator read a ".TXT" file of the program
// directory (DEVE21.TXT by default) with ZULREAD, restores the screen; true.
bool HELPFILE(Context& ctx, const std::string& proc = {}, int line = 0,
              const std::string& var = {});

// Shows help topic ctx.st.HELPME page by page. Switches confirm mode on for
// good. False when there is no help: topic 0 (nothing is shown), HM.DAT
// missing or unreadable (a message, one key, the screen restored), or a file
// with fewer markers than the topic number (the search ends at the end of
// the file and the closing message is shown). True after a topic was shown.
bool HELPME(Context& ctx, const std::string& proc = {}, int line = 0,
            const std::string& var = {});

}  // namespace zp
