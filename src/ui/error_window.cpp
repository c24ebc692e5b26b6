// The run-time error window: description, Retry or Quit.
#include "ui/error_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/widgets/menu.h"
#include "ui/cell_routines.h"
#include "ui/colour_scope.h"

namespace zp {

namespace {

constexpr int kTextWidth = 60;  // longest description line
constexpr int kMaxLines = 5;
constexpr int kTop = 8;
constexpr std::string_view kRetry = " Retry ";
constexpr std::string_view kQuit = " Quit ";
constexpr std::string_view kTitle = " Error ";

// The description in lines of at most kTextWidth characters, broken at
// blanks where it can be; control characters (a description may carry a
// file name from outside) show as "?"; what does not fit in kMaxLines ends
// in "...".
std::vector<std::string> description_lines(std::string_view description) {
  std::string text(description);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    std::size_t len = std::min<std::size_t>(kTextWidth, text.size() - pos);
    if (pos + len < text.size()) {
      const std::size_t blank = text.rfind(' ', pos + len);
      if (blank != std::string::npos && blank > pos) len = blank - pos;
    }
    if (static_cast<int>(lines.size()) == kMaxLines) {
      std::string& last = lines.back();
      last = last.substr(0, std::min<std::size_t>(last.size(), kTextWidth - 3)) + "...";
      break;
    }
    lines.push_back(rtrim(text.substr(pos, len)));
    pos += len;
  }
  if (lines.empty()) lines.emplace_back("Run-time error");
  return lines;
}

}  // namespace

ErrorChoice runtime_error_window(Runtime& rt, std::string_view description) {
  const std::vector<std::string> lines = description_lines(description);
  const SavedScreen under = rt.con.save();
  const bool cursor = rt.con.cursor_visible();

  const int prompts_width = static_cast<int>(kRetry.size() + kQuit.size());
  int text_width = prompts_width;
  for (const auto& l : lines) text_width = std::max(text_width, static_cast<int>(l.size()));
  const int width = text_width + 6;  // borders and two blanks on each side
  const int left = (kCols - width) / 2, right = left + width - 1;
  const int n = static_cast<int>(lines.size());
  const int bottom = kTop + n + 4;
  const int prompt_row = bottom - 1;
  const int prompt_col = left + (width - prompts_width) / 2;

  int choice = 0;
  {
    ColourScope colour(rt.con, C_GETVIDEO(rt) > 1 ? "W+/R,N/W" : "W+/N,N/W");
    rt.con.cursor_on(false);
    rt.con.frame(kTop, left, bottom, right, kFrameDouble, rt.con.standard(), ' ');
    rt.con.say(kTop, left + (width - static_cast<int>(kTitle.size())) / 2, kTitle);
    for (int i = 0; i < n; ++i) rt.con.say(kTop + 2 + i, left + 3, lines[i]);
    const std::vector<Prompt> prompts = {
        {prompt_row, prompt_col, std::string(kRetry), ""},
        {prompt_row, prompt_col + static_cast<int>(kRetry.size()), std::string(kQuit), ""}};
    while (choice == 0) choice = menu_to(rt, prompts, 1);
  }
  rt.con.restore(under);
  rt.con.cursor_on(cursor);
  return choice == 2 ? ErrorChoice::Quit : ErrorChoice::Retry;
}

}  // namespace zp
