// Fuzz target: a report form given as bytes, cut or padded with zeros to
// the size of the file (the reader refuses any other size, which is tried
// too). The reader decodes it; a form it accepts is written again (and must read again) and is printed over a
// small table, as REPORT FORM does with it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "fuzz_files.h"
#include "runtime/xbase/frm_form.h"
#include "runtime/xbase/frm_print.h"

namespace {

using namespace zp;

constexpr int kReportRecords = 12;

class CountingOutput : public ReportOutput {
 public:
  void line(std::string_view) override { ++lines; }
  void eject() override { ++pages; }
  long lines = 0, pages = 0;
};

WorkArea& report_area() {
  static WorkArea area;
  static const bool opened = [] {
    const std::string d = fuzz::scratch_dir() + "/frm";
    std::error_code ec;
    return std::filesystem::create_directory(d, ec) && fuzz::make_keyed_table(d, kReportRecords) &&
           area.use(d + "/" + fuzz::kKeyedTable, OpenMode::Shared, true).ok();
  }();
  if (!opened) fuzz::broken("the report table opens");
  return area;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReportForm form;
  std::string error;
  std::string input(reinterpret_cast<const char*>(data), size);
  if (size != kFrmSize && decode_frm(input, form, error))
    fuzz::broken("a file of another size is refused");
  input.resize(kFrmSize, '\0');
  if (!decode_frm(input, form, error)) return 0;
  std::string bytes;
  if (encode_frm(form, bytes, error)) {
    ReportForm again;
    if (!decode_frm(bytes, again, error) || again.columns.size() != form.columns.size())
      fuzz::broken("a form that was read writes and reads again");
  }
  WorkArea& area = report_area();
  if (!check_report_form(area, form).ok()) return 0;
  CountingOutput out;
  print_report_form(area, form, "12/25/2026", true, out);
  return 0;
}
