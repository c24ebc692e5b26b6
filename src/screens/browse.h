// The pager database screens: the browse screen with its command bar
// (MAINPAGE), and the record screens it opens (entry editing, wake-up calls,
// address details, locate).
//
// Floor: the rooms, with the service, groups, data files and reports. A
// screen here may call the modem, the store and tools, the state, ui and sys,
// the run time and the platform interfaces; it reaches another room only
// through that room's links header (service_links.h, groups_links.h,
// reports_links.h).
#pragma once

#include "state/context.h"

namespace zp {

// The browse screen of the pager table, run from the main menu's Pagers
// Database. Returns to the menu when it ends.
bool MAINPAGE(Context& ctx);

}  // namespace zp
