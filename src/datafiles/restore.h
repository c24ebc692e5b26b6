// The restore of the pager table from a regular backup or from the hidden
// copy that every restore from a regular backup leaves in the program
// directory.
//
// The table is replaced only while this station holds it exclusive, and
// only by a copy that opens as a pager table. A copy of the whole structure
// replaces the table in the engine (WorkArea::replace_from): written beside
// it with its index and put in place, the hold going on with the new
// files; a crash leaves the old table or the new one, with its own index
// or with none. A copy of an older layout (with the owner's name field) is
// written into the held table field by field by name. Either way the name
// index is built afresh under the hold. A busy table or a damaged copy
// changes nothing; a write the system refuses is told at row 22 ("Cannot
// write ZULPAGER.NGA: " and the reason) and changes nothing either. After
// a restore row 24 says "Restored 1,234 records from A:\" until the next
// key.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// False when the drive is not ready or the operator declines; true
// otherwise, also when nothing was copied (neither copy there, the table
// busy, the copy damaged).
bool ZULRESTORE(Context& ctx, const std::string& file, const std::string& backup_name,
                const std::string& hidden_name, int language);

}  // namespace zp
