// Mailing labels: one-across stock of six printer lines a label. From the
// label's start row R: R, R + 1 and R + 2 empty, the name at R + 3, the
// address at R + 4, the city line at R + 5, and R + 6, the start of the next
// label. In the Dark style each text line is struck twice. No eject
// follows the last label: the stock stays where the next label starts.
#include "reports/name_range.h"
#include "reports/print_destination.h"
#include "reports/report_steps.h"
#include "reports/reports.h"
#include "runtime/widgets/form.h"
#include "ui/ask.h"

namespace zp {

namespace {

constexpr int kRangeHelp = 18;
constexpr int kAlignHelp = 19;
constexpr int kDraft = 1;

void print_label(Context& ctx, bool dark) {
  PrintHead& p = ctx.print;
  const WorkArea& a = ctx.areas.current();
  const int R = p.row();
  const std::string lines[3] = {
      rtrim(a.get("NAME").str()), rtrim(a.get("ADDRESS").str()),
      rtrim(a.get("CITY").str()) + ", " + a.get("STATE").str() + " " + rtrim(a.get("ZIP").str())};
  for (int r = 0; r < 3; ++r) p.say(R + r, 0, "");
  for (int r = 0; r < 3; ++r) {
    p.say(R + 3 + r, 0, lines[r]);
    if (dark) p.say(R + 3 + r, 0, lines[r]);
  }
  p.say(R + 6, 0, "");
}

int ask_copies(Runtime& rt) {
  rt.con.say(20, 1, "How many copies? ");
  Value COPIES = Value::number(1);
  Form form(rt);
  form.add(field_on(20, 18, "COPIES", COPIES, "####", [](const Value& v) { return v.num() >= 0; }));
  form.read("LABELS");
  return static_cast<int>(COPIES.num());
}

}  // namespace

bool LABELS(Context& ctx, int language) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  WorkArea& area = ctx.areas.current();
  con.clear();
  ctx.st.HELPME = kRangeHelp;
  con.frame(1, 0, 3, 78, kFrameSingle);
  con.say(2, 28, "MAILING LABELS");
  const NameRange range =
      ask_name_range(ctx, {5, "Begin with Last Name: ", 6, "End with Last Name  : ", true});
  if (!ZULCHKPRN(ctx, language)) return false;
  ctx.st.HELPME = kAlignHelp;
  ZULALIGNLA(ctx, language);
  ctx.st.HELPME = 0;
  if (ZULASK(rt, language) == 0) return false;
  if (store_failed(ctx, area.go_top())) return false;
  const int copies = ask_copies(rt);
  con.clear_region(16, 0, kRows - 1, kCols - 1);
  if (copies > 0) {
    const bool dark = ctx.st.PRNQUALITY != kDraft;
    const DbStatus s = print_names_in_range(ctx, range, [&] {
      for (int c = 0; c < copies; ++c) print_label(ctx, dark);
    });
    finish_print_job(ctx);
    store_failed(ctx, s);
  }
  store_failed(ctx, area.go_top());
  return true;
}

}  // namespace zp
