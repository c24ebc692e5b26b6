// Building HM.DAT; see help_file.h for the layout.
#include "help_file.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zp::gen {

namespace {

// Equals the length of kTopicMarker, so a marker that starts at a multiple of 7 fills exactly one
// block.
constexpr std::size_t kMarkerBlock = 7;
constexpr int kPageLines = 20;
constexpr std::size_t kWrapByte = 79;

struct Topic {
  int number = 0;
  std::vector<std::vector<std::string>> pages;  // CP437 lines
};

void trim_trailing_empty(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

}  // namespace

// The 79th byte adds its line once per page, because `read` is not reset at a line end. A page
// that passes it early therefore ends at its 20th carriage return, when the count reaches 21.
std::size_t help_page_end(std::string_view bytes, std::size_t start) {
  int lines = 0;
  std::size_t read = 0;
  for (std::size_t i = start; i < bytes.size(); ++i) {
    ++read;
    if (bytes[i] == '\r') ++lines;
    if (read == kWrapByte) ++lines;
    if (bytes[i] == '[' || lines > kPageLines) return i + 1;
  }
  return std::string_view::npos;
}

TextBuild build_help_file(std::string_view utf8, std::string_view name) {
  TextBuild build;
  const std::string file(name);
  std::vector<std::string> preamble;
  std::vector<Topic> topics;

  int number = 0;
  for (std::string_view line : source_lines(utf8)) {
    ++number;
    const std::string where = file + ":" + std::to_string(number) + ": ";
    if (!line.empty() && line[0] == '@') {
      if (line.starts_with("@topic ")) {
        const int n = std::atoi(std::string(line.substr(7)).c_str());
        if (n != static_cast<int>(topics.size()) + 1) {
          build.errors.push_back(where + "topic " + std::string(line.substr(7)) + " where topic " +
                                 std::to_string(topics.size() + 1) + " is due");
          continue;
        }
        // A topic begins with one empty page, so pages.back() is valid for text lines that follow
        // without an @page.
        topics.push_back({n, {{}}});
      } else if (line == "@page") {
        if (topics.empty()) build.errors.push_back(where + "@page before the first topic");
        else topics.back().pages.emplace_back();
      } else {
        build.errors.push_back(where + "unknown directive (use @topic N or @page)");
      }
      continue;
    }
    std::string bytes;
    if (!convert_line(line, name, number, bytes, build)) continue;
    if (bytes.find('[') != std::string::npos)
      build.errors.push_back(where + "a \"[\" would end the topic here");
    if (bytes.find(kTopicMarker) != std::string::npos)
      build.errors.push_back(where + "seven \"]\" in a row would be taken for a topic marker");
    (topics.empty() ? preamble : topics.back().pages.back()).push_back(std::move(bytes));
  }
  if (topics.size() != kHelpTopics)
    build.errors.push_back(file + ": " + std::to_string(topics.size()) + " topics; the help file needs topics 1 to " +
                           std::to_string(kHelpTopics));

  std::string& out = build.bytes;
  for (const std::string& line : preamble) out += line + "\r\n";
  for (Topic& topic : topics) {
    while (out.size() % kMarkerBlock != 0) out += ' ';
    // With 100 bytes written, 100 % 7 is 2, so five blanks bring the marker to offset 105, a
    // multiple of 7.
    out += kTopicMarker;
    std::size_t page_start = out.size();
    // This line end belongs to the topic's first page and uses up one of its lines.
    out += "\r\n";
    for (std::size_t p = 0; p < topic.pages.size(); ++p) {
      // Done before the page is measured, so empty lines at the end of a source page cannot push
      // it over the limit.
      trim_trailing_empty(topic.pages[p]);
      for (const std::string& line : topic.pages[p]) out += line + "\r\n";
      const bool last = p + 1 == topic.pages.size();
      if (last) out += '[';
      std::size_t end = help_page_end(out, page_start);
      // A page before the last may end between the carriage return and the line feed of its final
      // line, hence one byte less; the last page must reach its "[".
      const std::size_t limit = last ? out.size() : out.size() - 1;
      if (end != std::string::npos && end < limit) {
        build.errors.push_back(file + ": topic " + std::to_string(topic.number) + ", page " +
                               std::to_string(p + 1) + " is longer than one help page (" +
                               std::to_string(kPageLines) + " lines); split it with @page");
        break;
      }
      if (last) break;
      // A first page of three one-letter lines has 4 carriage returns in 11 bytes, so 17 empty
      // lines bring the count to 21. The end then falls before the last line feed, which becomes
      // the first byte of the next page.
      while (end == std::string::npos) {
        out += "\r\n";
        end = help_page_end(out, page_start);
      }
      page_start = end;
    }
    out += "\r\n";
  }
  // Layout goes on after a fault so that further errors are found, but a help file with errors
  // yields no bytes.
  if (!build.ok()) out.clear();
  return build;
}

}  // namespace zp::gen
