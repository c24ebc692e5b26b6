// The paging groups: the group editor of the 18 tag groups (GROUPLIST),
// the membership screen of a pager record and the batch dialer, with the
// light-bar menu of the groups that the last two share (group_menu.h).
//
// Floor: the rooms. The groups may call the modem (BATCHDIAL, the settings
// file), the store, the state, ui and sys, the run time and the platform
// interfaces; what other rooms call here is declared in groups_links.h.
#pragma once

#include <string>

#include "groups/groups_links.h"
#include "state/context.h"

namespace zp {

// The group editor, run from the main menu's Paging Groups.
bool GROUPLIST(Context& ctx);

// A group page time the editor takes: HH:MM with hours 00 to 23 and minutes
// 00 to 59, and not "00:00".
bool is_group_page_time(const std::string& time);

}  // namespace zp
