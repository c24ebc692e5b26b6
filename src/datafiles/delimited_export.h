// The export of the pager records to a delimited text file (entry 5 of the
// Data Files menu).
#pragma once

#include "state/context.h"

namespace zp {

// Asks for the delimiter and the base name, writes "<NAME>.DLM" with one
// line per live record in name order (each line also shown on the screen)
// and shows the total. The lines stream into a temporary file beside it
// that replaces the file only when whole, so an old file of that name stays
// whole when the write fails, which is told at row 22 ("Cannot write
// PEOPLE.DLM: No space left on device") with a key. Later printed output
// goes to "LPT1" again.
void export_delimited(Context& ctx);

}  // namespace zp
