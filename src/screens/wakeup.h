// Wake-up calls of the current pager record: the date to begin, what a call
// sends, the weekdays and each day's time.
#pragma once

#include "state/context.h"

namespace zp {

// The wake-up screen (browse command " Wakeup "). True.
bool wakeup_calls(Context& ctx);

}  // namespace zp
