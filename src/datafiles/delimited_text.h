// The delimited text of the export and the import: one line per pager
// record, seven values (company, name, address, city, state, zip, pager
// number) separated by commas, each enclosed in the delimiter (the double
// quote, or none). The export puts CR LF before each line, so the text
// starts with an empty line and its last line has no line end. Lines are
// made into a buffer the caller keeps and read as pieces of the reader's
// buffer, so a line costs no allocation.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zp {

// Appends the line of the seven stored values to `out`: trailing blanks
// removed, except in the state and the zip code, which keep their full
// width; bytes below 32 become blanks so that a line never breaks. Gives
// the number of values that hold a comma (without a delimiter, such a value
// cannot be read back).
std::size_t append_export_line(std::string& out, std::span<const std::string_view> values,
                               char quote);

// The values of one line, as pieces of it, into `values` (emptied first). A
// value that starts with the delimiter runs to the delimiter that is
// followed by a separator or the end of the line, so a quote inside a value
// stays; any other value runs to the next separator (any character of
// `separators`).
void split_import_line(std::string_view line, char quote, std::vector<std::string_view>& values,
                       std::string_view separators = ",");

// Writes an imported value into a character field `width` bytes wide: in
// CP437 (a value that is valid UTF-8 converted, any other taken as CP437),
// cut to the width, padded with blanks, bytes below 32 as blanks.
void put_import_value(std::string_view value, char* field, std::size_t width);

// The next line of the text that holds something: CR LF or LF ends a line,
// empty lines and a closing end-of-file byte (0x1A) are skipped. False at
// the end of the text or when it cannot be read (the reader's status).
bool next_import_line(LineReader& in, std::string_view& line);

}  // namespace zp
