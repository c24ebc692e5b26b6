// The reports' stand-ins: this release prints nothing yet, so the report
// menu and the print destination menu return at once.
#include "reports/reports.h"

namespace zp {

bool report_menu(Context&) { return true; }
bool ZULPRINTER(Context&) { return true; }
void reset_print_destination(Context&) {}

}  // namespace zp
