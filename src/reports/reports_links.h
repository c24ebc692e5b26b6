// What the other rooms call in the reports: the browse screen's " Reports "
// and Alt+O.
#pragma once

#include "state/context.h"

namespace zp {

// The report menu of the browse screen.
bool report_menu(Context& ctx);
// The print destination menu (a parallel port, a serial port or a disk
// file), on Alt+O in the browse screen.
bool ZULPRINTER(Context& ctx);
// Sends later printed output to the printer port "LPT1" again (the end of
// the delimited export).
void reset_print_destination(Context& ctx);

}  // namespace zp
