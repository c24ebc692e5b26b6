// The PC character set (code page 437) for the delivered texts: the Unicode
// character of every printable byte, and the conversion of one UTF-8 source
// line into those bytes. Control bytes (0x00-0x1F, 0x7F) never come out of a
// conversion, so a text cannot carry a control character into a file.
#pragma once

#include <string>
#include <string_view>

namespace zp::gen {

// The byte of a Unicode character among the printable ones of code page
// 437 (0x20-0x7E, 0x80-0xFF), or -1 when the set has no such character.
int cp437_byte(char32_t cp);

// Appends the bytes of one UTF-8 line (without its line end) to `out`.
// False, with `error` saying what and at which column, for bad UTF-8, a tab
// or other control character, or a character that code page 437 lacks.
bool line_to_cp437(std::string_view utf8, std::string& out, std::string& error);

}  // namespace zp::gen
