// The journal report: the rows of a date range, all of them or the
// failures only, through the report form "ZULJOURN.FRM" to the print
// destination.
#pragma once

#include "runtime/values/dates.h"
#include "state/context.h"

namespace zp {

inline constexpr const char* kJournalForm = "ZULJOURN.FRM";

struct JournalReportChoice {
  Date from, to;             // DIALDATE from..to; an empty date sets no bound
  bool failures_only = false;
};

// Asks on row 24: "From date: " (30 days ago) and "To date: " (today), then
// " All dials " / " Failures only " (the one of `failures_only` first).
// False when the operator leaves with Esc.
bool ask_journal_report(Context& ctx, bool failures_only, JournalReportChoice& choice);

// The printer check, then the rows in journal order (oldest first) through
// the form, an old DIALING printed as INTERRUPTED, to the print destination,
// with an eject at the end. A missing or damaged form or journal is shown
// on row 24 with a key. True when everything was printed.
bool print_journal_report(Context& ctx, const JournalReportChoice& choice);

}  // namespace zp
