// The backup of the pager table to a directory the operator names, and
// the drive's readiness test that goes with it.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// Asks where to copy the table, tests the drive, asks "Continue?" and copies
// the table of the program directory there under the backup name. The copy
// is a snapshot: it is read while this station holds the table's file lock,
// so no station writes a record half-way through it; without the lock
// (after five tries) the busy-file window says so and nothing is copied.
// The old backup stays whole until the new one is complete; a target that
// cannot be written is told at row 22 ("Cannot write A:\: " and the reason).
// When the copy was made, row 24 says "Backup written: 1,234 records to
// A:\" until the next key, and the result is true.
bool ZULBACKUPS(Context& ctx, const std::string& file, const std::string& backup_name,
                int language);

}  // namespace zp
