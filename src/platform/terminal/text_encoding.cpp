/*
 * Turns outside text into CP437 in two passes over one decoder. The first pass decodes the input,
 * and a single bad sequence or the lack of any byte above 127 leaves the text unchanged. Only then
 * does the second pass convert, one output byte for each character.
 */
#include "platform/terminal/text_encoding.h"

#include <cstdint>
#include <optional>

#include "platform/terminal/cp437.h"

namespace zp {

namespace {

// Decodes the UTF-8 character at `at`, moving past it; nothing when the
// bytes there are not a valid shortest form.
std::optional<char32_t> next_utf8(std::string_view s, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length;
  char32_t ch;
  char32_t least;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, ch = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, ch = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, ch = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t b = byte(at + i);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (b & 0x3F);
  }
  // Bytes C0 AF give 0x2F, below the two-byte least of 0x80, so they are refused; `at` moves only
  // on success.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  at += length;
  return ch;
}

}  // namespace

bool is_utf8_text(std::string_view bytes) {
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < bytes.size();) {
    if (static_cast<std::uint8_t>(bytes[at]) >= 0x80) beyond_ascii = true;
    if (!next_utf8(bytes, at)) return false;
  }
  return beyond_ascii;
}

std::string text_as_cp437(std::string_view bytes) {
  if (!is_utf8_text(bytes)) return std::string(bytes);
  std::string out;
  // Enough room, since a character of one to four bytes becomes one.
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    // The result always holds a character here: is_utf8_text has decoded these same bytes from the
    // same offsets.
    const char32_t ch = *next_utf8(bytes, at);
    if (ch < 0x80) {
      out += static_cast<char>(ch);
      continue;
    }
    const std::optional<std::uint8_t> b = unicode_to_cp437(ch);
    out += b && *b >= 0x80 ? static_cast<char>(*b) : '?';
  }
  return out;
}

}  // namespace zp
