// The delivered texts: readable UTF-8 sources in station/ become files in
// the PC character set with CR LF line ends, as the reader, the editor and
// the help viewer expect. A source is refused, with every fault named by
// file and line, when a line is wider than the reader's 77 columns or holds a
// character that the PC character set lacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp::gen {

// The reader and editor show 77 columns (rows 3-23, columns 1-77).
inline constexpr int kMaxTextColumns = 77;

struct TextBuild {
  std::string bytes;                // the file to deliver
  std::vector<std::string> errors;  // "NAME:LINE: what is wrong"
  bool ok() const { return errors.empty(); }
};

// The lines of a source, without their line ends (LF or CR LF); a final line
// end does not start another line.
std::vector<std::string_view> source_lines(std::string_view text);

// One source line in CP437, checked for its width; on a fault an error is
// added to `build` and false returned.
bool convert_line(std::string_view line, std::string_view name, int number, std::string& out,
                  TextBuild& build);

// A plain text: every line in CP437 followed by CR LF.
TextBuild build_text(std::string_view utf8, std::string_view name);

}  // namespace zp::gen
