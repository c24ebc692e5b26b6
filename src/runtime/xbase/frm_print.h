// Printing a report form over the records of a work area. Per page: "Page
// No." with the page number in six columns, the date, each page-heading line
// centred between the margins, an empty line, the column headings (numeric
// columns right-aligned, columns one blank apart), two empty lines; then the
// records, a value longer than its column continuing on the next lines of
// that column, every line indented by the left margin. A page holds "lines
// per page" lines; the page after a full one begins with an eject and
// repeats the headings (a record's lines stay together when they fit on a
// page). Totals come at the end under "*** Total ***"; a form with groups
// prints each group's heading and its subtotal under "** Subtotal **" (and
// "* Subsubtotal *" for subgroups). The content and group expressions are
// field names of the table.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/db_status.h"
#include "runtime/xbase/frm_form.h"
#include "runtime/xbase/work_area.h"

namespace zp {

// Where the report's lines go (the screen, the printer, or both).
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  // One line of the report, without its line end.
  virtual void line(std::string_view text) = 0;
  // The end of a page.
  virtual void eject() = 0;
};

// Whether the form's content and group expressions all name fields of the
// area's table: the failure names the first that does not.
DbStatus check_report_form(const WorkArea& area, const ReportForm& form);

// What the caller of a report decides beside its form, which names fields
// only: the rows printed and what a field of a row prints as.
struct ReportRows {
  // Whether the current record of the area is printed; empty: every one.
  std::function<bool(const WorkArea&)> keep;
  // What field `index` of the current record prints, given its stored
  // value; empty: the stored value.
  std::function<Value(const WorkArea&, int index, const Value& stored)> shown;
};

// Prints the form over the visible records of the area that `rows` keeps,
// in its current order, from the first; `date` is the date line of each
// page. A content or group expression that names no field of the table, or
// a read that fails, stops the report with its status.
DbStatus print_report_form(WorkArea& area, const ReportForm& form, const std::string& date,
                           bool century, ReportOutput& out, const ReportRows& rows = {});

}  // namespace zp
