// The "Continue?" question asked before every action that changes files,
// prints or starts a series of calls.
#pragma once

#include "runtime/runtime.h"

namespace zp {

// Drops a window over rows 10-14, columns 10-40, asks "Continue?" with the
// light-bar choices " Yes " (highlighted) and " No ", and gives 1 for Yes,
// 0 for No or Esc. The window stays on the screen until the caller redraws.
// Only the English texts exist, so the language argument (always 2) selects
// nothing.
int ZULASK(Runtime& rt, int language);

}  // namespace zp
