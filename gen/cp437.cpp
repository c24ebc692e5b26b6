// Code page 437 and UTF-8 decoding; see cp437.h.
#include "cp437.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/terminal/cp437.h"

namespace zp::gen {

namespace {

// Here col counts from 1, as line_to_cp437 raises it before it looks at a character.
std::string at_column(int col, const std::string& what) {
  return "column " + std::to_string(col) + ": " + what;
}

// Pads to at least four hex digits, so é reads U+00E9; even eight digits fit into the 16 bytes.
std::string code_point(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

int cp437_byte(char32_t cp) {
  // The one CP437 table of the station is the terminal's; only its
  // printable bytes may stand in a delivered text.
  const std::optional<std::uint8_t> b = unicode_to_cp437(cp);
  if (!b || *b < 0x20 || *b == 0x7F) return -1;
  return *b;
}

// Bytes are appended as characters pass, so after a fault `out` keeps those converted before it;
// convert_line passes a scratch string and drops it.
bool line_to_cp437(std::string_view s, std::string& out, std::string& error) {
  int col = 0;
  for (std::size_t i = 0; i < s.size();) {
    ++col;
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    // Length 0 means a byte that cannot begin a character; the second test keeps the loop below
    // from reading past the line's end.
    if (len == 0 || i + len > s.size()) {
      error = at_column(col, "not UTF-8");
      return false;
    }
    // The mask keeps the payload bits of the lead byte: for C3 A9, C3 & 1F gives 3, and (3 << 6) |
    // 29 gives E9, the é.
    char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        error = at_column(col, "not UTF-8");
        return false;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    const int byte = cp437_byte(cp);
    if (byte < 0) {
      error = cp < 0x20 || cp == 0x7F
                  ? at_column(col, "a tab or control character (use blanks)")
                  : at_column(col, "the character " + code_point(cp) + " is not in the PC character set");
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

}  // namespace zp::gen
