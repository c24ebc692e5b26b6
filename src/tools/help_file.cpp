/*
 * Turns a topic number into a byte offset in the loaded help data, then cuts pages from that
 * offset, advancing the caller's position with each byte taken.
 */
#include "tools/help_file.h"

namespace zp {

std::optional<std::size_t> find_help_topic(std::string_view data, int topic,
                                           const std::function<void(int)>& on_marker) {
  const std::size_t block = kHelpMarker.size();
  int passed = 0;
  for (std::size_t at = 0; at + block <= data.size(); at += block) {
    if (data.substr(at, block) != kHelpMarker) continue;
    ++passed;
    if (on_marker) on_marker(passed);
    if (passed == topic) return at + block;
  }
  return std::nullopt;
}

HelpPage next_help_page(std::string_view data, std::size_t& pos) {
  HelpPage page;
  int lines = 0;
  while (pos < data.size()) {
    const char c = data[pos++];
    page.text += c;
    if (c == '\r') ++lines;
    // Equality holds once per page, since the text grows one byte at a time: 20 carriage returns
    // and a 79th byte make 21 and end the page.
    if (page.text.size() == kHelpWideLine) ++lines;
    if (c == '[') {
      page.end = PageEnd::Bracket;
      return page;
    }
    if (lines > kHelpPageLines) {
      page.end = pos < data.size() ? PageEnd::Lines : PageEnd::EndOfFile;
      return page;
    }
  }
  page.end = PageEnd::EndOfFile;
  return page;
}

}  // namespace zp
