// The report forms "zulpage2.FRM" of the beeper number report and
// "ZULJOURN.FRM" of the dial journal report, written with the data engine's
// form writer on every build.
#pragma once

#include <string>

#include "runtime/xbase/frm_form.h"

namespace zp::gen {

inline constexpr const char* kBeeperFormName = "zulpage2.FRM";
inline constexpr const char* kJournalFormName = "ZULJOURN.FRM";

// The form: the heading "ZULMARK PAGER NUMBERS" over the columns "Name",
// "Pager #" and "From"; 80 columns, margins 4 and 0, 58 lines a page, no
// totals or groups, no eject before the report.
ReportForm beeper_form();
// Its bytes.
std::string beeper_form_bytes();

// The journal's form: the heading "ZULMARK DIAL JOURNAL" over the columns
// "Date", "Time", "Kind", "Name", "Pager #", "Result" and "Try" (78
// columns); 80 columns, margins 2 and 0, 58 lines a page, no eject before
// the report and one after it.
ReportForm journal_form();
std::string journal_form_bytes();

}  // namespace zp::gen
