/*
 * Describes the beeper number report as a fixed form and encodes it into the bytes of its file.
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
  // The form is constant, so a refusal is a programming error; the exception passes through
  // `deliver` instead of becoming a Failed outcome.
  if (!encode_frm(beeper_form(), bytes, error)) throw std::logic_error("zulpage2.FRM: " + error);
  return bytes;
}

}  // namespace zp::gen
