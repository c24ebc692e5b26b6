// Manual paging of a typed number and the repeated paging of one entry.
#pragma once

#include "state/context.h"

namespace zp {

// Browse command " Manual ". True.
bool manual_page(Context& ctx);
// Browse command " Tel-Bug ". True.
bool tel_bug(Context& ctx);

}  // namespace zp
