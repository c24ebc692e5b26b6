// The pager table "ZULPAGER.NGA" and its name index "ZULPAGER.SRT" of the
// program directory, made with the data engine from the store's one field
// list. Both are the operator's data once the station runs, so each is
// written only when the directory does not hold it (found without regard to
// case): a missing table is created empty; a missing index is built over the
// table that stands there, so that table and index always agree.
#pragma once

#include <string>

namespace zp::gen {

// Writes what is missing; false, with the reason on stderr, when the table
// cannot be created or the index cannot be built (nothing that stands is
// touched then).
bool write_pager_files(const std::string& program_dir);

}  // namespace zp::gen
