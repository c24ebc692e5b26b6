// Address details of the current pager record: street, city, state, zip
// and the nine other telephone numbers.
#pragma once

#include "state/context.h"

namespace zp {

// The address screen, the last step of the record editor and the browse
// command " Home ". True.
bool ADDRESS(Context& ctx);

}  // namespace zp
