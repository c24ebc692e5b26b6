/*
 * Sets out two report layouts as plain data and has the data engine's encoder turn each into the
 * bytes of a form file.
 */
#include "report_form.h"

#include <stdexcept>

namespace zp::gen {

ReportForm beeper_form() {
  ReportForm form;
  form.heading = "ZULMARK PAGER NUMBERS";
  form.page_width = 80;
  form.left_margin = 4;
  form.right_margin = 0;
  form.lines_per_page = 58;
  form.options = kFrmNoEjectBefore;
  form.columns = {
      {30, false, 0, "NAME", "Name"},
      {22, false, 0, "BEEP_PHONE", "Pager #"},
      {20, false, 0, "FROM", "From"},
  };
  return form;
}

std::string beeper_form_bytes() {
  std::string bytes, error;
  // The caller gets only a string, so a layout the encoder refuses leaves as an exception, never
  // as partial bytes.
  if (!encode_frm(beeper_form(), bytes, error)) throw std::logic_error("zulpage2.FRM: " + error);
  return bytes;
}

ReportForm journal_form() {
  ReportForm form;
  form.heading = "ZULMARK DIAL JOURNAL";
  form.page_width = 80;
  form.left_margin = 2;
  form.right_margin = 0;
  form.lines_per_page = 58;
  form.options = kFrmNoEjectBefore | kFrmEjectAfter;
  // The widths add up to 72; a blank between each two of the seven columns makes 78, and the left
  // margin of 2 fills the 80-column page, so widening one column means narrowing another.
  form.columns = {
      {10, false, 0, "DIALDATE", "Date"},
      {8, false, 0, "DIALTIME", "Time"},
      {8, false, 0, "KIND", "Kind"},
      {18, false, 0, "NAME", "Name"},
      {14, false, 0, "BEEP_PHONE", "Pager #"},
      {11, false, 0, "RESULT", "Result"},
      {3, false, 0, "RETRY", "Try"},
  };
  return form;
}

std::string journal_form_bytes() {
  std::string bytes, error;
  if (!encode_frm(journal_form(), bytes, error)) throw std::logic_error("ZULJOURN.FRM: " + error);
  return bytes;
}

}  // namespace zp::gen
