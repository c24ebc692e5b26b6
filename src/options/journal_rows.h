// What the journal screen and report take from a row beside its fields.
#pragma once

#include <string>

#include "journal/dial_journal.h"

namespace zp {

// Whether a shown result is a failure: every result but SENT, DIALED,
// DIALING, OK and NO CARRIER (blanks around it ignored).
bool is_failure_result(const std::string& shown);

}  // namespace zp
