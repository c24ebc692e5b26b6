// The reports and labels: the report menu of the browse screen, the detail
// and pager-number reports, the mailing labels, and the printer readiness
// and print destination.
//
// Floor: the rooms. The reports may call the store, the state, ui and sys,
// the run time and the platform interfaces; what other rooms call here is
// declared in reports_links.h.
#pragma once

#include "reports/reports_links.h"
