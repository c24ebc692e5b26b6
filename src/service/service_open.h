// How the automatic service opens the pager table. Where no one may be there
// to press a key, the service waits instead of stopping: for an index that
// another station is rebuilding (it was refused, and that station holds the
// table), and, in an unattended (NON-STOP) run, also for a table that
// another station holds exclusive or that the engine refuses as damaged. It
// says why on the note row and tries again each minute; a key ends the wait
// and the run.
#pragma once

#include <string_view>

#include "state/context.h"

namespace zp {

// The pager table open in name order for the service: true. False when the
// run ends instead (another station holds the table and someone is there,
// the index cannot be used, a key ended a wait, or the operator chose Quit,
// LOOPER then 0); every table is closed then.
bool open_for_service(Context& ctx, bool unattended);

// After a failure of the table in the middle of an unattended run: every
// table closed, `fault` on the note row for a minute, then the table opened
// again as open_for_service(ctx, true) does. False as there (a key ended the
// wait and the run).
bool reopen_after_fault(Context& ctx, std::string_view fault);

}  // namespace zp
