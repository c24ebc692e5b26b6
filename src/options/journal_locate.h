// Locate in the journal: the row nearest the highlighted one, toward the
// older rows and once round, whose NAME, BEEP_PHONE, DIALCMD, RESULT,
// STATION or NOTE holds a text, case ignored.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/db_status.h"

namespace zp {

// Reads the journal at `path` in large blocks from row `from` down to row 1,
// then from the newest row down to `from` + 1; with `failures_only` only
// rows whose shown result is a failure count. The row in `hit`, 0 when no
// row holds the text.
DbStatus locate_in_journal(const std::string& path, std::uint32_t from, const std::string& text,
                           bool failures_only, Clock& clock, std::uint32_t& hit);

}  // namespace zp
