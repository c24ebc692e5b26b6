// The help file HM.DAT, built from its source. The viewer searches the file
// in blocks of seven bytes from its first byte, so topic k starts right after
// the k-th block that is the marker "]]]]]]]" and runs up to and including
// the first "[" after it; it shows a topic in pages of about 20 lines.
//
// Source: lines before the first directive are a preamble that belongs to no
// topic; "@topic N" starts topic N (1 to 24, in order); "@page" starts a new
// page of the current topic. The builder pads with blanks so that every
// marker starts at a multiple of 7, ends each topic with "[", and pads each
// page but the last with empty lines so that the viewer's page ends where the
// source page does. It refuses a "[" or a marker inside a text, a page longer
// than the viewer's page, and a topic missing or out of order.
#pragma once

#include <cstddef>
#include <string_view>

#include "texts.h"

namespace zp::gen {

inline constexpr int kHelpTopics = 25;
inline constexpr std::string_view kTopicMarker = "]]]]]]]";

// Where the viewer ends a page that starts at `start`: the offset after the
// byte that brings its line count above 20 (one line per carriage return,
// one more at the page's 79th byte) or after a "[". npos when the bytes end
// first.
std::size_t help_page_end(std::string_view bytes, std::size_t start);

TextBuild build_help_file(std::string_view utf8, std::string_view name);

}  // namespace zp::gen
