// The reports and labels: the report menu of the browse screen, the detail
// and pager-number reports, the mailing labels, and the printer readiness
// and print destination.
//
// Floor: the rooms. The reports may call the store, the state, ui and sys,
// the run time and the platform interfaces; what other rooms call here is
// declared in reports_links.h.
#pragma once

#include "reports/reports_links.h"

namespace zp {

// Whether the current print destination is ready (status 0x90), shown in a
// window with " OK " until the operator confirms.
bool ZULCHKPRN(Context& ctx, int language);
// The detail report over a range of names, one person a page.
bool DETAILREP(Context& ctx);
// The pager table listed through the report form "zulpage2.FRM", on the
// printer and the screen, then a form feed.
bool beeper_number_report(Context& ctx);
// Mailing labels over a range of names.
bool LABELS(Context& ctx, int language);
// The label alignment and print-style dialog; gives 0.
int ZULALIGNLA(Context& ctx, int language);

}  // namespace zp
