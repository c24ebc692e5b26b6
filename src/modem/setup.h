// The setup screens: the Software Setup menu (ZULSETUP) with the port,
// speaker, line condition and service speed; the delay menu "Pager Delays"
// in its two forms lives in delay_menu.h.
#pragma once

#include "modem/delay_menu.h"
#include "state/context.h"

namespace zp {

// The setup menu, run from the main menu's Software Setup.
bool ZULSETUP(Context& ctx);

}  // namespace zp
