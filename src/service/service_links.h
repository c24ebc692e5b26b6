// What the other rooms call in the service: the browse screen's
// auto-paging pass, and the missed-pages scan with its decisions
// (missed_scan.h) for the missed-pages screen.
#pragma once

#include "service/missed_scan.h"
#include "state/context.h"

namespace zp {

// Pages the armed entries that are due, from the current record to the end
// of the table, and comes back to the current record. True.
bool AUTOPAGES(Context& ctx);

}  // namespace zp
