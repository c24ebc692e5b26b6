// Small steps the report screens share: their pop-up windows, showing a
// failure of the data engine, and the walk that prints a range of names.
#pragma once

#include <functional>

#include "reports/name_range.h"
#include "state/context.h"

namespace zp {

// The falling window of the report dialogs (single frame, shaded fill).
void report_window(Runtime& rt, int top, int left, int bottom, int right);

// Shows the engine's message when the step failed (row 24, a key); true then.
bool store_failed(Context& ctx, const DbStatus& s);

// Prints each visible record from the current one to the end of the table
// whose name is in the range, until the printer fails. The records between
// go in batches of the walk, which lets go before each print (the printer
// may be a slow device). The status of the last step.
DbStatus print_names_in_range(Context& ctx, const NameRange& range, const std::function<void()>& print);

}  // namespace zp
