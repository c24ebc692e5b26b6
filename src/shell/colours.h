// The colour routines used by screens that are being returned to.
#pragma once

#include "state/context.h"

namespace zp {

// Stores the adapter class (C_GETVIDEO) in MVIDCARD and gives it.
int ZULVIDEO(Context& ctx);
// Sets "W+/B,B/W" on a colour adapter, "W/N" on a monochrome one; true.
bool ZULCOLORS(Context& ctx);

}  // namespace zp
