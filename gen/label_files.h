// The empty tables that the export and import of the Data Files menu fill:
// "LABELS1.DBF" to "LABELS3.DBF" and the staging table "IMPORTED.NGA". The
// operator's label programs may keep records in them, so each is written
// only when the program directory does not hold it (found without regard
// to case).
#pragma once

#include <string>

namespace zp::gen {

// Writes the missing ones; false, with the reason on stderr, when one
// cannot be created (the others are still written).
bool write_label_files(const std::string& program_dir);

}  // namespace zp::gen
