// The report menu on the bottom row of the browse screen.
#include "reports/reports.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {

constexpr int kReportHelp = 7;

}  // namespace

bool report_menu(Context& ctx) {
  Runtime& rt = ctx.rt;
  ctx.st.HELPME = kReportHelp;
  // Blanks only the bottom row, so the browse screen stays visible above the menu.
  rt.con.clear_region(24, 0, 24, kCols - 1);
  const int choice = menu_to(rt,
                             {{24, 1, " Detail report ", ""},
                              {24, 16, " Beeper number report ", ""},
                              {24, 38, " Mailing Labels ", ""}},
                             1);
  if (choice == 0) return true;
  // Waits until a report is chosen, so that leaving with 0 keeps the rows above; this clear also
  // runs the console's clear hook.
  rt.con.clear();
  switch (choice) {
    case 1: DETAILREP(ctx); break;
    case 2: beeper_number_report(ctx); break;
    default: LABELS(ctx, ctx.st.SPEAK); break;
  }
  return true;
}

}  // namespace zp
