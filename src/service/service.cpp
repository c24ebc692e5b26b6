// The service's stand-ins: this release has no automatic service yet, so
// Activate Service returns to the menu at once. It sets NONSTOP back to 0 as
// the service itself does when it starts, so a NON-STOP start reaches the
// menu instead of looping; the auto-paging pass pages nothing.
#include "service/service.h"

namespace zp {

bool PAGESERVIC(Context& ctx) {
  ctx.st.NONSTOP = 0;
  return true;
}

bool AUTOPAGES(Context&) { return true; }

}  // namespace zp
