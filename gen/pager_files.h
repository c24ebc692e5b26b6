// The pager table "ZULPAGER.NGA" and its name index "ZULPAGER.SRT" of the
// program directory, made with the data engine from the store's one field
// list. Both are the operator's data once the station runs, so each is
// delivered only when the directory does not hold it: a missing table is
// created empty; a missing index is built over the table that stands there,
// so that table and index always agree.
#pragma once

#include <string>

#include "delivered_files.h"
#include "platform/db_status.h"

namespace zp::gen {

// Creates the empty pager table at `path`.
DbStatus make_pager_table(const std::string& path, const Making& making);
// Builds the name index at `path` over the pager table of the program
// directory.
DbStatus make_pager_index(const std::string& path, const Making& making);

}  // namespace zp::gen
