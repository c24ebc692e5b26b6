// List choice (ACHOICE): items shown in a rectangle, one per row, scrolling
// when there are more items than rows. Up, Down, PgUp, PgDn, Home and End
// move the highlight (enhanced colour; the others standard); Enter chooses;
// Esc gives 0; a letter moves to the next item that begins with it. Hot keys
// are served.
#pragma once

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace zp {

// The chosen item's number (1-based), or 0 on Esc or for an empty list.
int pick_list(Runtime& rt, int top, int left, int bottom, int right,
              const std::vector<std::string>& items, int start = 1);

}  // namespace zp
