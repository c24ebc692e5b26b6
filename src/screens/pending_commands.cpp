// Stand-ins for the record screens that are built beside the browse screen:
// each returns to the command bar at once.
#include "screens/address.h"
#include "screens/locate.h"
#include "screens/manual_paging.h"
#include "screens/wakeup.h"

namespace zp {

bool wakeup_calls(Context&) { return true; }
bool ADDRESS(Context&) { return true; }
bool locate_record(Context&) { return true; }
bool manual_page(Context&) { return true; }
bool tel_bug(Context&) { return true; }

}  // namespace zp
