// Building the name index "ZULPAGER.SRT" afresh over the pager table held
// exclusive in the current work area, with "Indexing" at row 1, column 1
// meanwhile: the clean-up, the restore and the opening sequence (for an
// index it refused) build it through here.
#pragma once

#include "platform/db_status.h"
#include "state/context.h"

namespace zp {

// "Indexing" at row 1, column 1, shown at once.
void show_indexing(Context& ctx);

// Shows "Indexing" and builds the index afresh over the table held in the
// current area.
DbStatus build_pager_index(Context& ctx);

}  // namespace zp
