// What the other rooms call in the groups: the browse screen's
// " Groups " (memberships of the current record) and " Calls " (the batch
// dialer).
#pragma once

#include "state/context.h"

namespace zp {

// The tag-group memberships of the current pager record.
bool group_memberships(Context& ctx);
// The batch dialer: pages every member of the groups the operator marks.
bool batch_dialer(Context& ctx);

}  // namespace zp
