// The export of the pager records to a delimited text file (entry 5 of the
// Data Files menu).
#pragma once

#include "state/context.h"

namespace zp {

// Asks for the delimiter and the base name, writes "<NAME>.DLM" with one
// line per live record in name order (each line also shown on the screen)
// and shows the total. The file is written through a temporary file, so an
// old file of that name stays whole when the write fails. Later printed
// output goes to "LPT1" again.
void export_delimited(Context& ctx);

}  // namespace zp
