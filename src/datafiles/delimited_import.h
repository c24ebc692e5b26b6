// The import of a delimited text file into the pager table (entry 6 of the
// Data Files menu), through the staging table "IMPORTED.NGA".
#pragma once

#include "state/context.h"

namespace zp {

// Asks for the delimiter and the file name, reads the whole text through
// first (a missing or unreadable file is told at row 22, "File not found:
// NAME" or "Cannot read NAME: " and the reason, with a key, and nothing
// changes), then reads it again into the staging table, one record a line
// (a line whose values are all blank names nobody and is not read), and
// appends its records to the pager table under its file lock with the index
// open. Row 24 then says "Imported 57 records (2 lines not read)" until the
// next key; more than a few thousand lines show their progress on row 23.
// The text is read in blocks, so its size is not limited by memory.
void import_delimited(Context& ctx);

}  // namespace zp
