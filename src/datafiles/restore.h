// The restore of the pager table from a regular backup or from the hidden
// copy that every restore from a regular backup leaves in the program
// directory.
//
// The table is replaced only while this station holds it exclusive, and
// only by a copy that opens as a pager table: its records are written into
// the held table (the table file stays the one every station opens, so the
// hold is never lost to a rename), and the name index is built afresh under
// the same hold. A busy table or a damaged copy changes nothing.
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
