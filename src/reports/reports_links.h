// What the other rooms call in the reports: the browse screen's " Reports "
// and Alt+O, the print destination's return to LPT1, and the printer check
// and the end of a print job of the reports printed elsewhere.
#pragma once

#include "runtime/xbase/frm_print.h"
#include "state/context.h"

namespace zp {

// The report menu of the browse screen.
bool report_menu(Context& ctx);
// The print destination menu (a parallel port, a serial port or a disk
// file), on Alt+O in the browse screen.
bool ZULPRINTER(Context& ctx);
// Sets the print destination back to LPT1 (the end of the delimited export).
void reset_print_destination(Context& ctx);
// The printer readiness check before a report (language as SPEAK).
bool ZULCHKPRN(Context& ctx, int language);
// Ends the print job; a failure is shown on row 24 with a key. True when
// everything was printed.
bool finish_print_job(Context& ctx);

// The lines of a printed report form: each goes to the print destination
// (and to the screen too when asked). On paper the first line of a page
// stands on the page's first line (after a form feed, or where the print
// head stands at the top of a page when the report begins), and every other
// line on the line below the one before, so a page of the form's "lines per
// page" takes that many lines of the paper.
class PrintedReportLines : public ReportOutput {
 public:
  PrintedReportLines(Context& ctx, bool also_on_screen);
  void line(std::string_view text) override;
  void eject() override;

 private:
  Context& ctx_;
  bool also_on_screen_;
  bool at_top_;
};

}  // namespace zp
