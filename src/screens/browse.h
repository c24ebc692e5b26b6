// The pager database screens: the browse screen with its command bar
// (MAINPAGE), and the record screens it opens (entry editing, wake-up calls,
// address details, locate, manual paging and Tel-Bug).
//
// Floor: the rooms, with the service, groups, data files and reports. A
// screen here may call the modem, the store and tools, the state, ui and sys,
// the run time and the platform interfaces; it reaches another room only
// through that room's links header (service_links.h, groups_links.h,
// reports_links.h).
//
// The browse screen is a loop of passes over the current record of the
// pager table (work area A, name order): each pass redraws the whole screen
// from the record as the file holds it, lets the operator choose one of the
// fifteen commands, and carries it out. It ends only by Esc on the bar.
#pragma once

#include "state/context.h"

namespace zp {

// The browse screen of the pager table, run from the main menu's Pagers
// Database. A table that another station holds says so and returns; an
// index that is missing or damaged says "Index missing, Select Clean-up file
// from" and returns to the menu, from which the clean-up rebuilds it; a
// damaged table whose error window is answered Quit ends the main loop
// (LOOPER 0). Esc on the bar closes every table and returns. True.
bool MAINPAGE(Context& ctx);

// Alt+A: Auto Page on or off, with a 100 Hz tone of one tick.
void AUTOPICK(Context& ctx);

// One pass of the command bar; false when Esc was chosen (the screen's
// tables are closed then).
bool browse_pass(Context& ctx);

}  // namespace zp
