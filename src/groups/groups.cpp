// The groups' stand-ins: this release has no group screens yet, so each
// returns at once (Paging Groups to the main menu, " Groups " and " Calls "
// to the browse screen's command bar).
#include "groups/groups.h"

namespace zp {

bool GROUPLIST(Context&) { return true; }
bool group_memberships(Context&) { return true; }
bool batch_dialer(Context&) { return true; }

}  // namespace zp
