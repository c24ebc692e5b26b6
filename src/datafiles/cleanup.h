// The clean-up of the pager table: the records marked deleted removed for
// good and the name index put in line with what remains, all under one
// exclusive hold of the table, so that no station ever sees the table
// packed and the index not yet rebuilt.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// Packs the named table of the program directory and brings its index
// "ZULPAGER.SRT" in line: true when both are done; false (with the reason
// on the screen and a key) when the table is missing, busy, damaged or the
// engine fails. A table whose header counts records a power failure kept
// from the disk opens with the records it holds whole; the loss is told once
// and the pack leaves a header that counts what the file holds. The table is
// opened exclusive with its index when the index opens on the name key, so
// the engine packs and re-indexes together; a missing or damaged index is
// built afresh while the table is still held.
bool ZULFILEPAK(Context& ctx, const std::string& file, int language);

// The re-index that opens the import of all data: the pager table opened
// exclusive and its index built afresh ("Indexing" at row 1, column 1).
// Busy: ZULNOUSE("ZULPAGER"), and the index stays as it stands. Gives true
// when the index was built.
bool rebuild_pager_index(Context& ctx);

}  // namespace zp
