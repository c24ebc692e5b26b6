// How the automatic service opens the pager table. Where no one may be there
// to press a key, the service waits instead of stopping: for an index that
// another station is rebuilding (it was refused, and that station holds the
// table), and, in an unattended (NON-STOP) run, also for a table that
// another station holds exclusive or that the engine refuses as damaged. It
// says why on the note row and tries again each minute; a key ends the wait
// and the run.
#pragma once

#include "state/context.h"

namespace zp {

// The pager table open in name order for the service: true. False when the
// run ends instead (another station holds the table and someone is there,
// the index cannot be used, a key ended a wait, or the operator chose Quit,
// LOOPER then 0); every table is closed then.
bool open_for_service(Context& ctx, bool unattended);

}  // namespace zp
