// Text that comes from outside the program (imported files, tables of other
// tools) as the CP437 bytes the program works in: text that is valid UTF-8
// is decoded and each character becomes its CP437 byte, or "?" where code
// page 437 has none; any other text is CP437 already and stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace zp {

// True when the bytes hold a byte above 127 and are valid UTF-8 throughout
// (shortest forms, no surrogates); plain ASCII gives false, since it reads
// the same either way.
bool is_utf8_text(std::string_view bytes);

// The text in CP437: converted when `is_utf8_text`, else unchanged. A
// character would become a control byte (the DOS glyphs of bytes 1-31 and
// 127) becomes "?" instead, so no conversion makes a control character.
std::string text_as_cp437(std::string_view bytes);

}  // namespace zp
