// A copy of a table as one moment saw it: the copy is read while this
// station holds the table's file lock, so no station writes a record
// half-way through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// Copies the table at `source` to `target` (replacing it through a
// temporary file, so an old target stays whole when the copy fails).
// Without the table or its file lock after five tries a second apart, the
// busy-file window names the pager file and nothing is copied; a table
// that cannot be opened for another reason is reported on the bottom row.
// A failed copy is reported at row 22, a refused write naming
// `target_shown` (the directory as the operator typed it). The records
// copied, or nothing when no copy was made.
std::optional<std::uint32_t> copy_table_snapshot(Context& ctx, const std::string& source,
                                                 const std::string& target,
                                                 std::string_view target_shown);

}  // namespace zp
