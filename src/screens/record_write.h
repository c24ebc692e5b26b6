// Writing the values an edit screen collected into the current pager record,
// which the screen holds locked: each field put into the record buffer and
// the record written to the file at once, so other stations see it as soon
// as the screen says it is stored.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "state/context.h"

namespace zp {

// Puts the fields (by name) into the current record of the current work area
// and writes the record. When the engine refuses (a write the system
// refused, a lock lost) its message is shown on the bottom row until a key,
// and the file keeps what it had: false then.
bool write_fields(Context& ctx, const std::vector<std::pair<std::string, Value>>& fields);

}  // namespace zp
