// How the pager store tells the operator that the data engine failed under
// a routine (a table or index found damaged while stepping, a read or write
// the system refused): the engine's message on the bottom row until a key is
// pressed. The screen comes back as it was; the routine then gives up its
// step and the data stays as the file holds it.
#pragma once

#include <string_view>

#include "state/context.h"

namespace zp {

// Shows the message on row 24 (control characters as "?", cut to the row),
// waits for any key and restores the screen.
void show_store_fault(Context& ctx, std::string_view message);

}  // namespace zp
