// The subsystems that the main menu runs. Each is a screen that returns to
// the menu when it ends.
#pragma once

#include "state/context.h"

namespace zp {

bool PAGESERVIC(Context& ctx);  // the automatic paging service
bool MAINPAGE(Context& ctx);    // the pager browse screen
bool ZULSETUP(Context& ctx);    // the setup screens
bool DATAFILES(Context& ctx);   // clean-up, backup, restore, export, import
bool GROUPLIST(Context& ctx);   // the tag groups

}  // namespace zp
