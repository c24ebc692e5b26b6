// Appending records of another table to the pager table the way the
// imports do it: the pager table open shared with its index, so the new
// records are entered into the index as they go in, and the whole run
// under the table's file lock, so it goes in at once or not at all.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// Appends the live records of the table at `source` to the pager table,
// field by field by name; the pager table's other fields stay blank, its
// numeric ones 0. Without the file lock (five tries) `busy_text` is shown
// with a key and nothing is appended. Gives false when nothing went in
// for a reason the operator was shown.
bool append_to_pager_table(Context& ctx, const std::string& source, std::string_view busy_text);

}  // namespace zp
