// The setup screens' stand-ins: this release has no setup screens yet, so
// Software Setup returns to the main menu at once and the delay menus keep
// the delay that stands.
#include "modem/setup.h"

namespace zp {

bool ZULSETUP(Context&) { return true; }
bool SET_DELAY(Context&) { return true; }
bool SET_DELAY2(Context&) { return true; }

}  // namespace zp
