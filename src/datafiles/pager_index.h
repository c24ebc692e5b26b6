// The pager index while a data-file action holds the pager table exclusive
// in the current work area: attached, so that the engine writes it afresh
// together with the table (a pack, a replacement), or built anew from the
// table (store/index_build.h); "Indexing" at row 1, column 1 meanwhile.
#pragma once

#include "platform/db_status.h"
#include "state/context.h"
#include "store/index_build.h"

namespace zp {

// Attaches "ZULPAGER.SRT" to the table held in the current area when it
// exists and opens on the name key: true then. Its tree is not walked: the
// engine writes the index afresh from the table's records, so a damaged
// tree under a sound header comes out whole all the same. False otherwise,
// and the table stays open without an index.
bool attach_pager_index(Context& ctx);

}  // namespace zp
