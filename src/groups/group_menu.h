// The light-bar menu of the 18 tag groups that the membership screen and
// the batch dialer share: group n on row n + 4 from column 5, as one blank,
// the group's name in its 25 characters and one blank. A group without a
// name is a line of 27 blanks that can be chosen all the same. Each screen
// writes its own mark for a group at column 33 of the group's row.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

inline constexpr int kGroupMarkColumn = 33;
inline constexpr std::size_t kGroupNameWidth = 25;  // MOTAGnNAM

// The row of group n (1..18).
constexpr int group_row(int group) { return group + 4; }

// Runs the menu with the highlight on `start`; gives the group chosen, or 0
// for Esc.
int group_menu(Context& ctx, int start);

// The group's name as the menus and the dialer show it: 25 characters.
std::string group_name(const Context& ctx, int group);

}  // namespace zp
