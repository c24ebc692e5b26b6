// The setup screen's stand-in: this release has no Software Setup screen
// yet, so it returns to the main menu at once.
#include "modem/setup.h"

namespace zp {

bool ZULSETUP(Context&) { return true; }

}  // namespace zp
