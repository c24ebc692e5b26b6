// Deleting a pager record on a text display (ZULDELETE): the Yes / No
// question, the record lock, the mark, and the move to the next record. The
// mark hides the record for the rest of the run; the clean-up removes it
// from the file.
#pragma once

#include "state/context.h"

namespace zp {

// Asks, and on " Yes " locks the current record (ZULRECLOCK), marks it
// deleted and releases the lock; says "RECORD DELETED" or "NOT DELETED"
// until " OK ", then moves on with ZULVIEW (wrapping to the first record
// after the last) and restores the screen. Always true.
bool ZULDELETE(Context& ctx, int language);

}  // namespace zp
