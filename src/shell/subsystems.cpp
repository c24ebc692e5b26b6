// The main-menu actions whose screens this release does not have yet. Each
// returns to the menu at once; the service's stand-in sets NONSTOP back to 0
// as the service itself does when it starts, so a NON-STOP start reaches the
// menu instead of looping.
#include "shell/subsystems.h"

namespace zp {

bool PAGESERVIC(Context& ctx) {
  ctx.st.NONSTOP = 0;
  return true;
}

bool MAINPAGE(Context&) { return true; }
bool ZULSETUP(Context&) { return true; }
bool DATAFILES(Context&) { return true; }
bool GROUPLIST(Context&) { return true; }

}  // namespace zp
