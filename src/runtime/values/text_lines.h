// The text that the editor works on, kept as lines with their own line
// ends, so that text which is not changed comes back byte for byte: a line
// ends in CR LF, in a bare LF, or (the last line) in nothing; every other
// byte, tabs and CP437 characters included, belongs to its line. Display
// columns expand a tab to the next stop of four.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr int kTabStop = 4;

class TextLines {
 public:
  explicit TextLines(std::string_view text);

  // The whole text again: every line followed by its own end.
  std::string joined() const;
  int count() const { return static_cast<int>(lines_.size()); }
  const std::string& line(int n) const { return lines_[n].text; }
  std::string& line(int n) { return lines_[n].text; }
  // The line end of the text's first line break (CR LF when it has none):
  // new breaks get it.
  const std::string& break_style() const { return style_; }

  // Breaks line n at byte `at`: the first part ends in the break style, the
  // second keeps the line's own end.
  void split(int n, int at);
  // Puts line n + 1 at the end of line n, which takes over its line end.
  void join_next(int n);

 private:
  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n" or empty
  };
  std::vector<Line> lines_;
  std::string style_ = "\r\n";
};

// The display column of byte `index` of a line.
int display_column(std::string_view line, int index);
// The byte of the line that stands at a display column (the last byte that
// starts at or before it; the line's length past its end).
int index_at_column(std::string_view line, int column);

}  // namespace zp
