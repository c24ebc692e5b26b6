// The paging groups: the group editor of the 18 tag groups (GROUPLIST),
// the membership screen of a pager record and the batch dialer.
//
// Floor: the rooms. The groups may call the modem (BATCHDIAL), the store,
// the state, ui and sys, the run time and the platform interfaces; what other
// rooms call here is declared in groups_links.h.
#pragma once

#include "groups/groups_links.h"
#include "state/context.h"

namespace zp {

// The group editor, run from the main menu's Paging Groups.
bool GROUPLIST(Context& ctx);

}  // namespace zp
