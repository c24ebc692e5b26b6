// The paper setting: libpaper's environment variables and file.

#include "platform/print/paper.h"

#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace zp {

namespace {

// The first source that is set decides alone: PAPERSIZE, then the file named by PAPERCONF, then
// the default file. Its text is cut down to one word, and whatever is not "a4", an unreadable file
// included, ends as Letter.
constexpr const char* kPaperSizeFile = "/etc/papersize";
constexpr std::size_t kPaperSizeFileLimit = 64 * 1024;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The first word of the first line that holds one and is no comment.
std::string_view first_word(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // On a last line without a newline, `end` is npos and the line takes all the remaining text;
    // the next step then empties `text`, which ends the loop.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    line.remove_prefix(start);
    if (line.empty() || line.front() == '#') continue;
    std::size_t len = 0;
    while (len < line.size() && !is_blank(line[len])) ++len;
    return line.substr(0, len);
  }
  return {};
}

bool names_a4(std::string_view word) {
  return word.size() == 2 && (word[0] == 'a' || word[0] == 'A') && word[1] == '4';
}

}  // namespace

// In points, A4 comes to about 595.28 by 841.89 and Letter to exactly 612 by 792.
PaperSize paper_size(Paper paper) {
  // A4 is 210 x 297 mm; Letter 8.5 x 11 inches.
  if (paper == Paper::kA4) return {210.0 / 25.4 * 72.0, 297.0 / 25.4 * 72.0};
  return {8.5 * 72.0, 11.0 * 72.0};
}

Paper paper_from_setting(std::string_view text) {
  return names_a4(first_word(text)) ? Paper::kA4 : Paper::kLetter;
}

Paper system_paper() {
  // An empty variable counts as unset. A filled one is final: "b5" gives Letter without a look at
  // any file.
  if (const char* name = std::getenv("PAPERSIZE"); name && *name) return paper_from_setting(name);
  const char* conf = std::getenv("PAPERCONF");
  std::string text;
  if (!read_file(conf && *conf ? conf : kPaperSizeFile, text, kPaperSizeFileLimit)) return Paper::kLetter;
  return paper_from_setting(text);
}

}  // namespace zp
