// Report forms (.FRM): the form as the program holds it, and the reader and
// writer of the 1,990-byte file. The reader checks every number it follows
// (signatures, expression numbers, offsets and lengths inside the expression
// area, the count of columns, widths and margins that leave room to print),
// so a damaged file gives a message and never a read outside the bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr std::size_t kFrmSize = 1990;
inline constexpr int kFrmMaxColumns = 24;

struct FrmColumn {
  int width = 10;
  bool total = false;     // summed and printed under "*** Total ***"
  int decimals = 0;
  std::string content;    // the expression printed: a field name
  std::string heading;    // heading lines separated by ";"
};

struct ReportForm {
  std::string heading;           // page heading, up to four lines separated by ";"
  std::string group;             // group expression; empty: none
  std::string subgroup;          // subgroup expression; empty: none
  std::string group_heading;
  std::string subgroup_heading;
  int page_width = 80;
  int lines_per_page = 58;
  int left_margin = 8;
  int right_margin = 0;
  bool double_space = false;
  bool summary_only = false;
  bool eject_after_group = false;
  int options = 0;               // kFrmNoEjectBefore | kFrmEjectAfter | kFrmPlain
  std::vector<FrmColumn> columns;
};

inline constexpr int kFrmNoEjectBefore = 1;
inline constexpr int kFrmEjectAfter = 2;
inline constexpr int kFrmPlain = 4;

// The file's bytes; false with the reason when the form does not fit the
// layout (more than 24 columns, texts beyond the expression area, numbers
// out of range).
bool encode_frm(const ReportForm& form, std::string& bytes, std::string& error);
// The form in the bytes; false with the reason when they break the layout.
bool decode_frm(std::string_view bytes, ReportForm& form, std::string& error);

}  // namespace zp
