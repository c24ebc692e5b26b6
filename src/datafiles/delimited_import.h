// The import of a delimited text file into the pager table (entry 6 of the
// Data Files menu), through the staging table "IMPORTED.NGA".
#pragma once

#include "state/context.h"

namespace zp {

// Asks for the delimiter and the file name, reads the whole text through
// first (a missing or unreadable file is named in the run-time error window
// and nothing changes), then reads it again into the staging table, one
// record a line, and appends its records to the pager table under its file
// lock with the index open. The text is read in blocks, so its size is not
// limited by memory.
void import_delimited(Context& ctx);

}  // namespace zp
