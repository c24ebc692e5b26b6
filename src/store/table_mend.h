// Mending the pager table that the engine refuses as damaged, where the
// engine can put it right keeping the records the file holds whole (a
// header that counts records the file does not hold, as a power failure in
// the middle of an append leaves it). The clean-up offers it; any other
// damage stays refused with the engine's reason.
#pragma once

#include <string>

#include "platform/db_status.h"
#include "state/context.h"

namespace zp {

// Opens the table file `file` of the program directory exclusive in the
// current work area, for mending: Ok when the engine can mend it, with what
// is wrong in `damage` (Ok there when the table is sound after all).
// Otherwise the engine's reason why it cannot, and the area is closed.
DbStatus open_for_mending(Context& ctx, const std::string& file, DbStatus& damage);

// Mends the table opened so, keeping its whole records; the current area
// goes on holding the mended table exclusive.
DbStatus mend_pager_table(Context& ctx);

}  // namespace zp
