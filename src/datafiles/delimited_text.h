// The delimited text of the export and the import: one line per pager
// record, seven values (company, name, address, city, state, zip, pager
// number) separated by commas, each enclosed in the delimiter (the double
// quote, or none). The export puts CR LF before each line, so the text
// starts with an empty line and its last line has no line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp {

// The line of the seven stored values: trailing blanks removed, except in
// the state and the zip code, which keep their full width; bytes below 32
// become blanks so that a line never breaks. `comma` is set when a value
// holds a comma (without a delimiter, such a value cannot be read back).
std::string delimited_export_line(const std::vector<std::string_view>& values, char quote,
                                  bool& comma);

// The values of one line. A value that starts with the delimiter runs to the
// delimiter that is followed by a comma or the end of the line, so a quote
// inside a value stays; any other value runs to the next comma. Bytes below
// 32 become blanks.
std::vector<std::string> parse_import_line(std::string_view line, char quote);

// The lines of a text that hold something: CR LF or LF ends a line, empty
// lines and a closing end-of-file byte (0x1A) are skipped.
std::vector<std::string_view> text_lines(std::string_view text);

}  // namespace zp
