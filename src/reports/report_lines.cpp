/*
 * Sends report lines to the printer, and to the screen if asked, remembering whether the next line
 * opens a page.
 */
#include "reports/reports_links.h"

namespace zp {

PrintedReportLines::PrintedReportLines(Context& ctx, bool also_on_screen)
    : ctx_(ctx), also_on_screen_(also_on_screen), at_top_(ctx.print.row() == 0 && ctx.print.col() == 0) {}

void PrintedReportLines::line(std::string_view text) {
  if (also_on_screen_) ctx_.rt.con.qout(text);
  if (at_top_)
    ctx_.print.say(0, 0, text);
  else
    ctx_.print.qout(text);
  at_top_ = false;
}

void PrintedReportLines::eject() {
  ctx_.print.eject();
  // The next line is placed at row 0 again.
  at_top_ = true;
}

}  // namespace zp
