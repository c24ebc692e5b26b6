/*
 * Cuts a text into lines that keep their own breaks, splits and joins them for editing, and maps
 * bytes to tab-expanded columns and back. An empty text, or one that ends in a break, still gets a
 * last line without an end, so there is at least one line.
 */
#include "runtime/values/text_lines.h"

namespace zp {

TextLines::TextLines(std::string_view text) {
  bool style_found = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines_.push_back({std::string(text.substr(start)), {}});
      break;
    }
    // An LF at the very start of the text has no byte before it to look at, hence `lf > start`.
    const bool crlf = lf > start && text[lf - 1] == '\r';
    const std::size_t stop = crlf ? lf - 1 : lf;
    lines_.push_back({std::string(text.substr(start, stop - start)), crlf ? "\r\n" : "\n"});
    if (!style_found) {
      style_ = lines_.back().end;
      style_found = true;
    }
    start = lf + 1;
  }
}

std::string TextLines::joined() const {
  std::size_t size = 0;
  for (const Line& l : lines_) size += l.text.size() + l.end.size();
  std::string out;
  out.reserve(size);
  for (const Line& l : lines_) {
    out += l.text;
    out += l.end;
  }
  return out;
}

void TextLines::split(int n, int at) {
  Line& l = lines_[n];
  // The tail is copied before the cut, and `l` is not used after the insert, which may move the
  // lines.
  Line rest{l.text.substr(at), l.end};
  l.text.erase(at);
  l.end = style_;
  lines_.insert(lines_.begin() + n + 1, std::move(rest));
}

void TextLines::join_next(int n) {
  Line& l = lines_[n];
  l.text += lines_[n + 1].text;
  l.end = lines_[n + 1].end;
  lines_.erase(lines_.begin() + n + 1);
}

int display_column(std::string_view line, int index) {
  int col = 0;
  for (int i = 0; i < index && i < static_cast<int>(line.size()); ++i)
    col = line[i] == '\t' ? (col / kTabStop + 1) * kTabStop : col + 1;
  return col;
}

int index_at_column(std::string_view line, int column) {
  int col = 0;
  for (int i = 0; i < static_cast<int>(line.size()); ++i) {
    const int next = line[i] == '\t' ? (col / kTabStop + 1) * kTabStop : col + 1;
    // A tab covers all its columns: in "a\tb" columns 1 to 3 give byte 1 and column 4 gives byte
    // 2.
    if (next > column) return i;
    col = next;
  }
  return static_cast<int>(line.size());
}

}  // namespace zp
