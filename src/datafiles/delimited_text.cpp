#include "datafiles/delimited_text.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/text_encoding.h"

namespace zp {

namespace {

constexpr std::size_t kState = 4, kZip = 5;  // the values kept at full width

bool is_control(char c) { return static_cast<unsigned char>(c) < 32; }

// The value without its trailing blanks, bytes below 32 counting as blanks.
// Stored values are mostly blanks at the end: they go eight at a time.
std::string_view without_trailing_blanks(std::string_view v) {
  static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::size_t n = v.size();
  while (n >= 8 && std::memcmp(v.data() + n - 8, kBlanks, 8) == 0) n -= 8;
  while (n > 0 && (v[n - 1] == ' ' || is_control(v[n - 1]))) --n;
  return v.substr(0, n);
}

// Copies the bytes with those below 32 as blanks.
void copy_blanking_controls(std::string_view from, char* to) {
  for (std::size_t i = 0; i < from.size(); ++i) to[i] = is_control(from[i]) ? ' ' : from[i];
}

}  // namespace

std::size_t append_export_line(std::string& out, std::span<const std::string_view> values,
                               char quote) {
  std::size_t with_commas = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string_view v =
        (i == kState || i == kZip) ? values[i] : without_trailing_blanks(values[i]);
    if (v.find(',') != std::string_view::npos) ++with_commas;
    if (i) out += ',';
    if (quote) out += quote;
    const std::size_t at = out.size();
    out.resize(at + v.size());
    copy_blanking_controls(v, out.data() + at);
    if (quote) out += quote;
  }
  return with_commas;
}

void split_import_line(std::string_view line, char quote, std::vector<std::string_view>& values,
                       std::string_view separators) {
  values.clear();
  const std::size_t n = line.size();
  std::size_t pos = 0;
  for (;;) {
    std::size_t next;  // where the separator after the value stands (or n)
    if (quote && pos < n && line[pos] == quote) {
      std::size_t i = pos + 1;
      while (i < n && !(line[i] == quote &&
                        (i + 1 == n || separators.find(line[i + 1]) != std::string_view::npos)))
        ++i;
      values.push_back(line.substr(pos + 1, i - pos - 1));
      next = i < n ? i + 1 : n;
    } else {
      std::size_t end = line.find_first_of(separators, pos);
      if (end == std::string_view::npos) end = n;
      values.push_back(line.substr(pos, end - pos));
      next = end;
    }
    if (next >= n) break;
    pos = next + 1;  // past the separator; one at the end gives an empty last value
  }
}

namespace {

void put_cp437_value(std::string_view value, char* field, std::size_t width) {
  const std::size_t n = std::min(value.size(), width);
  copy_blanking_controls(value.substr(0, n), field);
  std::fill(field + n, field + width, ' ');
}

}  // namespace

void put_import_value(std::string_view value, char* field, std::size_t width) {
  if (is_utf8_text(value))
    put_cp437_value(text_as_cp437(value), field, width);
  else
    put_cp437_value(value, field, width);
}

bool next_import_line(LineReader& in, std::string_view& line) {
  while (in.next(line)) {
    // A closing end-of-file byte is the text's last byte, so only a last
    // line without a line end can hold it; a carriage return before it
    // ends that line.
    if (in.last_line_unended()) {
      if (!line.empty() && line.back() == '\x1A') line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (!line.empty()) return true;
  }
  return false;
}

}  // namespace zp
