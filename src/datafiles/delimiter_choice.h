// The choice of the delimiter that the delimited export and import share:
// " None " and the double quote in one place of row 3, the arrow keys
// showing the one highlighted.
#pragma once

#include "state/context.h"

namespace zp {

// Shows the choice (rows 3 and 4) and gives the delimiter: 0 for " None ",
// the double quote for the other choice and for Esc.
char choose_delimiter(Context& ctx);

}  // namespace zp
