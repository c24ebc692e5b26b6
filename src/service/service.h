// The automatic paging service (PAGESERVIC), run from the main menu's
// Activate Service and at once by a NON-STOP start, and the browse screen's
// auto-paging pass (AUTOPAGES).
//
// Floor: the rooms. The service may call the modem (pager calls, batch
// calls), the store, the state, ui and sys, the run time and the platform
// interfaces; what other rooms call here is declared in service_links.h.
#pragma once

#include "service/service_links.h"
#include "state/context.h"

namespace zp {

// The service loop; returns to the main menu when a key ends it. At its
// start the missed pages are scanned for; an attended start shows them
// through `missed_screen` (the policies decide when it is empty).
bool PAGESERVIC(Context& ctx, const MissedDecider& missed_screen = {});

}  // namespace zp
