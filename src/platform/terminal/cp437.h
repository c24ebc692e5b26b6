// Code page 437 at the terminal edge. Inside the program every character is
// a CP437 byte; only the renderer (and the key decoder, for typed non-ASCII
// letters) turns bytes into Unicode or back. The tables cover all 256 bytes:
// byte 0 is a blank, 1-31 and 127 are the DOS glyphs (smileys, card suits,
// arrows, the house), 128-255 the accented letters, box drawing, blocks,
// Greek and mathematical signs of the PC character set.
#pragma once

#include <cstdint>
#include <optional>

namespace zp {

// The Unicode character that shows the CP437 byte.
char32_t cp437_to_unicode(std::uint8_t byte);

// The CP437 byte that shows this Unicode character, if there is one. Byte 0
// is never given (a blank is 32).
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// For terminals without Unicode: the key of the terminal's line-drawing set
// (the VT100 alternate character set letters: 'l' upper-left corner, 'q'
// horizontal line, 'x' vertical line, 'a' checkerboard, ...) that best shows
// the byte, or 0 when the byte has no line-drawing form. Double lines are
// shown as single ones.
char cp437_line_drawing_key(std::uint8_t byte);

// For terminals without Unicode: a printable ASCII character (32-126) that
// stands for the byte (accents dropped, symbols approximated).
char cp437_to_ascii(std::uint8_t byte);

}  // namespace zp
