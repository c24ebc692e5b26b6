// When a group schedule is due for the service. Which station pages it,
// once, is the business of the claims table (journal/claims.h).
#pragma once

#include "state/context.h"

namespace zp {

// Group `index` (0..17) is due: status 1, a return number to send, and its
// page date and time have come by the current time of the station.
bool group_due(Runtime& rt, const ModemSettings& mo, int index);

}  // namespace zp
