#include "datafiles/delimited_text.h"

namespace zp {

namespace {

constexpr std::size_t kState = 4, kZip = 5;  // the values kept at full width

std::string blank_controls(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

std::string without_trailing_blanks(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

std::string delimited_export_line(const std::vector<std::string_view>& values, char quote,
                                  bool& comma) {
  std::string line;
  comma = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string v = blank_controls(values[i]);
    if (i != kState && i != kZip) v = without_trailing_blanks(std::move(v));
    if (v.find(',') != std::string::npos) comma = true;
    if (i) line += ',';
    if (quote) line += quote;
    line += v;
    if (quote) line += quote;
  }
  return line;
}

std::vector<std::string> parse_import_line(std::string_view line, char quote) {
  std::vector<std::string> values;
  const std::size_t n = line.size();
  std::size_t pos = 0;
  for (;;) {
    std::size_t end;   // one past the value's last byte
    std::size_t next;  // where the comma after it stands (or n)
    if (quote && pos < n && line[pos] == quote) {
      std::size_t i = pos + 1;
      while (i < n && !(line[i] == quote && (i + 1 == n || line[i + 1] == ','))) ++i;
      values.push_back(blank_controls(line.substr(pos + 1, i - pos - 1)));
      next = i < n ? i + 1 : n;
    } else {
      end = line.find(',', pos);
      if (end == std::string_view::npos) end = n;
      values.push_back(blank_controls(line.substr(pos, end - pos)));
      next = end;
    }
    if (next >= n) break;
    pos = next + 1;  // past the comma; a comma at the end gives an empty last value
  }
  return values;
}

std::vector<std::string_view> text_lines(std::string_view text) {
  if (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace zp
