// The wake-up screen of the current pager record: the date the calls begin,
// what a call sends (a number, or "DATE & TIME" for the month, day, hour and
// minute at the time of the call), the weekdays with a call and each
// selected day's time. The automatic service places the calls from these
// fields.
#pragma once

#include "state/context.h"

namespace zp {

// The browse screen's " Wakeup ". Locks the record (ZULRECLOCK, with its
// busy dialog: after " QUIT " nothing is shown or changed), asks, writes
// each answer into the record as it is given, releases the lock and
// restores the screen; the command bar then stands on " Wakeup " (IX 10).
// A time must be HH:MM on the 24-hour clock and is never blank. With no
// record to work on: "No record selected" and a key. Confirm mode is on
// while it asks and as it was before afterwards. Always true.
bool wakeup_calls(Context& ctx);

}  // namespace zp
