// The beeper number report: the pager table through the report form
// "zulpage2.FRM", each line shown on the screen and printed, then a form
// feed. A form that is missing or damaged goes to the run-time error
// window: Retry reads it again, Quit ends the program.
#include "platform/files.h"
#include "reports/print_destination.h"
#include "reports/reports.h"
#include "reports/reports_links.h"
#include "runtime/xbase/frm_print.h"
#include "store/store_fault.h"
#include "ui/error_window.h"

namespace zp {

namespace {

constexpr const char* kBeeperForm = "zulpage2.FRM";

// Reads the form and checks it against the table; false with the
// description of the fault.
bool load_form(Context& ctx, ReportForm& form, std::string& error) {
  const std::string path = resolve(ctx.dir, kBeeperForm);
  std::string bytes;
  if (FileResult r = read_file(path, bytes, kFrmSize + 1); !r) {
    error = r.message;
    return false;
  }
  std::string why;
  if (!decode_frm(bytes, form, why)) {
    error = "The report form " + std::string(kBeeperForm) + " is damaged: " + why;
    return false;
  }
  if (const DbStatus s = check_report_form(ctx.areas.current(), form); !s.ok()) {
    error = "The report form " + std::string(kBeeperForm) + " does not fit the table: " + s.message;
    return false;
  }
  return true;
}

}  // namespace

bool beeper_number_report(Context& ctx) {
  if (!ZULCHKPRN(ctx, ctx.st.SPEAK)) return false;
  ReportForm form;
  for (std::string error; !load_form(ctx, form, error);) {
    if (runtime_error_window(ctx.rt, error) == ErrorChoice::Quit) {
      ctx.st.LOOPER = 0;
      return false;
    }
  }
  PrintedReportLines out(ctx, true);
  const DbStatus s = print_report_form(ctx.areas.current(), form, ctx.rt.today_text(),
                                       ctx.rt.set.century, out);
  ctx.print.eject();
  const bool printed = finish_print_job(ctx);
  if (!s.ok()) show_store_fault(ctx, s.message);
  return printed && s.ok();
}

}  // namespace zp
