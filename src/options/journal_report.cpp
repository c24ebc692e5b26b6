/*
 * Asks for a date range and kind of rows, then prints the matching journal rows through a report
 * form. The two public functions are joined only by the JournalReportChoice, filled by the first
 * and read by the second. Printing opens the journal itself, and two callbacks choose the rows and
 * replace the stored result with the shown one.
 */
#include "options/journal_report.h"

#include "journal/dial_journal.h"
#include "options/journal_rows.h"
#include "platform/files.h"
#include "reports/reports_links.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "runtime/xbase/frm_print.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr int kRow = 24;
constexpr int kDaysBack = 30;

// Reads, decodes and then checks the form against the fields of `area`, which must already be
// open. The first step that fails puts its own message in `error`.
bool load_form(Context& ctx, const WorkArea& area, ReportForm& form, std::string& error) {
  std::string bytes;
  if (FileResult r = read_file(resolve(ctx.dir, kJournalForm), bytes, kFrmSize + 1); !r) {
    error = r.message;
    return false;
  }
  std::string why;
  if (!decode_frm(bytes, form, why)) {
    error = "The report form " + std::string(kJournalForm) + " is damaged: " + why;
    return false;
  }
  if (const DbStatus s = check_report_form(area, form); !s.ok()) {
    error = "The report form " + std::string(kJournalForm) + " does not fit the journal: " + s.message;
    return false;
  }
  return true;
}

// The row of the current record with the fields its result is shown from.
JournalRow result_fields(const WorkArea& area) {
  JournalRow row;
  row.dial_date = area.get("DIALDATE").dat();
  row.dial_time = area.get("DIALTIME").str();
  row.result = rtrim(area.get("RESULT").str());
  return row;
}

}  // namespace

bool ask_journal_report(Context& ctx, bool failures_only, JournalReportChoice& choice) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const Date today = rt.today();
  // Counting in day numbers needs no care for month ends: 30 days before 10 March is 8 February in
  // a common year.
  Value FROMDATE = Value::date(Date{today.jdn - kDaysBack});
  Value TODATE = Value::date(today);
  con.clear_region(kRow, 0, kRow, kCols - 1);
  con.say(kRow, 0, "From date: ");
  con.say(kRow, 23, "To date: ");
  Form form(rt);
  form.add(field_on(kRow, 11, "FROMDATE", FROMDATE));
  form.add(field_on(kRow, 32, "TODATE", TODATE));
  if (form.read("JOURNAL").escaped) return false;
  const int kind = menu_to(rt, {{kRow, 44, " All dials ", {}}, {kRow, 56, " Failures only ", {}}},
                           failures_only ? 2 : 1, "JOURNAL");
  // `choice` is written only after both questions are answered, so Esc at either one leaves it
  // unchanged.
  if (kind == 0) return false;
  choice.from = FROMDATE.dat();
  choice.to = TODATE.dat();
  choice.failures_only = kind == 2;
  return true;
}

bool print_journal_report(Context& ctx, const JournalReportChoice& choice) {
  if (!ZULCHKPRN(ctx, ctx.st.SPEAK)) return false;
  WorkArea area(&ctx.rt.clock, &ctx.rt.set);
  TableOptions options;
  options.mode = OpenMode::Shared;
  options.read_only = true;
  if (const DbStatus s = area.use(resolve(ctx.dir, kJournalTable), options); !s.ok()) {
    show_store_fault(ctx, s.message);
    return false;
  }
  ReportForm form;
  if (std::string error; !load_form(ctx, area, form, error)) {
    show_store_fault(ctx, error);
    return false;
  }
  const DateTime now = ctx.rt.clock.now();
  const int result_field = area.field_index("RESULT");
  ReportRows rows;
  // Both bounds belong to the range, and a start after the end selects nothing. Failures are
  // judged by the shown result, so an old DIALING, shown as INTERRUPTED, counts as one.
  rows.keep = [&](const WorkArea& a) {
    const Date d = a.get("DIALDATE").dat();
    if (!choice.from.empty() && d < choice.from) return false;
    if (!choice.to.empty() && d > choice.to) return false;
    return !choice.failures_only || is_failure_result(shown_result(result_fields(a), now));
  };
  // Only the RESULT column is replaced; other columns print as stored.
  rows.shown = [&](const WorkArea& a, int index, const Value& stored) {
    return index == result_field ? Value::text(shown_result(result_fields(a), now)) : stored;
  };
  PrintedReportLines out(ctx, false);
  const DbStatus s = print_report_form(area, form, ctx.rt.today_text(), ctx.rt.set.century, out, rows);
  area.close();
  // Called even when printing failed, so that the print job is ended before the fault is shown.
  const bool printed = finish_print_job(ctx);
  if (!s.ok()) show_store_fault(ctx, s.message);
  return printed && s.ok();
}

}  // namespace zp
