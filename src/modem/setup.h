// The setup screens: the Software Setup menu (ZULSETUP) with the port,
// speaker, line condition, dial delays and service speed, and the delay
// menu "Pager Delays" in its two forms: SET_DELAY for a pager record and
// SET_DELAY2 for manual paging.
#pragma once

#include "state/context.h"

namespace zp {

// The setup menu, run from the main menu's Software Setup.
bool ZULSETUP(Context& ctx);
// The delay menu for the record being edited (locked by the caller): writes
// PDELAY and SECDELAY of the record and MPDELAY and DELTIME.
bool SET_DELAY(Context& ctx);
// The delay menu for manual paging: writes only MPDELAY and DELTIME.
bool SET_DELAY2(Context& ctx);

}  // namespace zp
