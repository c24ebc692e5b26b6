// Plain delivered texts; see texts.h.
#include "texts.h"

#include "cp437.h"

namespace zp::gen {

// The lines are views into `text`, which must outlive them. "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string_view> source_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without a final line feed this lands one past the size, which ends the loop.
    start = end + 1;
  }
  return lines;
}

bool convert_line(std::string_view line, std::string_view name, int number, std::string& out,
                  TextBuild& build) {
  const std::string where = std::string(name) + ":" + std::to_string(number) + ": ";
  // Collected apart from `out`, so a refused line adds nothing to it.
  std::string bytes, error;
  if (!line_to_cp437(line, bytes, error)) {
    build.errors.push_back(where + error);
    return false;
  }
  // Measured after conversion, when one byte is one column; in UTF-8 an é would count as two.
  if (bytes.size() > static_cast<std::size_t>(kMaxTextColumns)) {
    build.errors.push_back(where + "the line is " + std::to_string(bytes.size()) +
                           " columns wide; at most " + std::to_string(kMaxTextColumns) + " fit");
    return false;
  }
  out += bytes;
  return true;
}

TextBuild build_text(std::string_view utf8, std::string_view name) {
  TextBuild build;
  int number = 0;
  for (std::string_view line : source_lines(utf8)) {
    // A refused line does not end the loop, so one run names the faults of all lines; the number
    // rises for refused lines too.
    if (convert_line(line, name, ++number, build.bytes, build)) build.bytes += "\r\n";
  }
  if (!build.ok()) build.bytes.clear();
  return build;
}

}  // namespace zp::gen
