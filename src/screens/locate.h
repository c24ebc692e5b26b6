// Locating a pager record by a text contained in one of its fields.
#pragma once

#include "state/context.h"

namespace zp {

// The locate window (browse command " Locate "). True.
bool locate_record(Context& ctx);

}  // namespace zp
