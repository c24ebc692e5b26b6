// The browse screen's stand-in: this release has no browse screen yet, so
// Pagers Database returns to the main menu at once.
#include "screens/browse.h"

namespace zp {

bool MAINPAGE(Context&) { return true; }

}  // namespace zp
