// The empty tables that the export and import of the Data Files menu fill:
// "LABELS1.DBF" to "LABELS3.DBF" and the staging table "IMPORTED.NGA". The
// operator's label programs may keep records in them, so the table of
// delivered files writes each only when the program directory does not
// hold it (found without regard to case).
#pragma once

#include <string>

#include "platform/db_status.h"

namespace zp::gen {

// Creates the empty label table of the export's table list (0-based) at
// the path.
DbStatus make_label_table(std::size_t which, const std::string& path);
// Creates the empty staging table of the import at the path.
DbStatus make_staging_table(const std::string& path);

}  // namespace zp::gen
