// The data files: the Data Files menu (DATAFILES) with the clean-up,
// backup, restore, export and import of the pager table.
//
// Floor: the rooms. The data files may call the store, the state, ui and
// sys, the run time and the platform interfaces; no other room calls here.
#pragma once

#include "state/context.h"

namespace zp {

// The Data Files menu, run from the main menu: a light bar at column 28,
// rows 6-14, its highlight on the entry chosen last in this run. Gives true
// when the operator leaves it (Esc or the last entry), or when an action
// chose Quit in the run-time error window (the main loop then ends).
bool DATAFILES(Context& ctx);

}  // namespace zp
