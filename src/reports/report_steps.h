// Small steps the report screens share: their pop-up windows, and showing
// a failure of the data engine.
#pragma once

#include "state/context.h"

namespace zp {

// The falling window of the report dialogs (single frame, shaded fill).
void report_window(Runtime& rt, int top, int left, int bottom, int right);

// Shows the engine's message when the step failed (row 24, a key); true then.
bool store_failed(Context& ctx, const DbStatus& s);

}  // namespace zp
