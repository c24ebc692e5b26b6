// The layout of the help topics file HM.DAT and how the viewer cuts a topic
// into pages. Topics are numbered by position: topic k starts right after
// the k-th marker, a block of seven "]" that counts only where it starts at
// an offset that is a multiple of 7 (the file is searched in seven-byte
// blocks from its first byte). A topic runs up to and including the first
// "[" after its marker, or to the end of the file. Offsets are byte offsets
// into the whole file; the bytes are CP437 text with CR LF line ends.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zp {

inline constexpr const char* kHelpFile = "HM.DAT";
inline constexpr std::string_view kHelpMarker = "]]]]]]]";
// A page ends after the character that brings its line count above this.
inline constexpr int kHelpPageLines = 20;
// Reading the page's character of this number counts one more line.
inline constexpr std::size_t kHelpWideLine = 79;

// The offset right after the marker whose count equals `topic`, or nothing
// when the file ends first. `on_marker` is told the count of markers passed
// at every marker the search meets, the last one included.
std::optional<std::size_t> find_help_topic(std::string_view data, int topic,
                                           const std::function<void(int)>& on_marker = {});

enum class PageEnd {
  Lines,      // the line count went above kHelpPageLines
  Bracket,    // the topic's closing "[" (part of the page)
  EndOfFile,  // no byte of the file is left
};

struct HelpPage {
  std::string text;
  PageEnd end = PageEnd::EndOfFile;
};

// Collects the page that starts at `pos` and moves `pos` past it. A page
// whose last byte is the last of the file ends at the end of the file, so
// the viewer never shows an empty page after it.
HelpPage next_help_page(std::string_view data, std::size_t& pos);

}  // namespace zp
