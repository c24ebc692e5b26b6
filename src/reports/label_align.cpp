// The label alignment dialog: test labels of X's and paper feeds until the
// stock is aligned, then the print style. An alignment feed is a carriage
// return and a line feed a line.
#include "reports/print_destination.h"
#include "reports/report_steps.h"
#include "reports/reports.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {

constexpr int kLabelLines = 6;
constexpr int kAlignTone = 600;

void open_window(Runtime& rt) { report_window(rt, 7, 5, 17, 75); }

// Reads the start row first, since each say moves the head. From R = 0, rows 0 and 1 stay empty,
// five lines of X's fill rows 2 to 6, and the head ends on row 6, one label further on.
void print_test_label(PrintHead& p) {
  const int R = p.row();
  p.say(R, 0, "");
  p.say(R + 1, 0, "");
  for (int r = 2; r <= 6; ++r) p.say(R + r, 0, std::string(33, 'X'));
}

// The field refuses numbers outside 0 to 6, which keeps the feed worked out from the answer within
// 0 to 6 lines.
int ask_rows_off(Runtime& rt) {
  rt.con.say(13, 7, "How many rows is the label off by? (0 to exit):");
  rt.con.say(24, 0, "Count rows of X's on upper label, subtract it from 6, enter that number");
  Value ROWSOFF = Value::number(0);
  Form form(rt);
  form.add(field_on(13, 60, "ROWSOFF", ROWSOFF, "#",
                    [](const Value& v) { return v.num() >= 0 && v.num() <= 6; }));
  form.read("ZULALIGNLA");
  return static_cast<int>(ROWSOFF.num());
}

}  // namespace

int ZULALIGNLA(Context& ctx, int /*language*/) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  ctx.st.PRNQUALITY = 1;
  int answer = 1;
  while (answer == 1) {
    open_window(rt);
    con.say(9, 7, "Would you like to align the labels?");
    answer = menu_to(rt, {{9, 44, " Yes ", ""}, {9, 49, " No ", ""}}, answer == 1 ? 1 : 2);
    if (answer != 1) break;
    print_test_label(ctx.print);
    con.clear_region(24, 0, 24, kCols - 1);
    open_window(rt);
    // 2 rows off feeds 6 - 2 = 4 lines; 0 gives 6, which skips the feed and the tone. Either way
    // the question comes again, and only an answer other than Yes ends the loop.
    const int feed = kLabelLines - ask_rows_off(rt);
    if (feed < kLabelLines) {
      ctx.print.feed(feed);
      rt.tone(kAlignTone, 1);
    }
  }
  // Ends the test labels' job here, before the style is chosen, so it is not mixed with the labels
  // that follow.
  finish_print_job(ctx);
  con.clear_region(24, 0, 24, kCols - 1);
  con.say(11, 7, "Print Style?:");
  ctx.st.PRNQUALITY = menu_to(rt,
                              {{11, 30, " Draft ", "One pass per line when printing"},
                               {11, 37, " Dark ", "Two passes per line when printing"}},
                              1);
  con.restore(saved);
  return 0;
}

}  // namespace zp
