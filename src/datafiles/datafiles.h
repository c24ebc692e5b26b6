// The data files: the Data Files menu (DATAFILES) with the clean-up,
// backup, restore, export and import of the pager table.
//
// Floor: the rooms. The data files may call the store, the state, ui and
// sys, the run time and the platform interfaces; no other room calls here.
#pragma once

#include "state/context.h"

namespace zp {

// The Data Files menu, run from the main menu.
bool DATAFILES(Context& ctx);

}  // namespace zp
