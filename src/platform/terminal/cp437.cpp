// The CP437 tables: Unicode glyphs, line-drawing keys and ASCII stand-ins.

#include "platform/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zp {
namespace {

// Indexed by the byte itself. Entry 0 is a plain space, which is why the reverse lookup leaves
// byte 0 out.
constexpr char32_t kControlGlyphs[32] = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by byte - 0x80, so the order of the entries is the encoding: moving one changes what
// every byte after it shows.
constexpr char32_t kHighGlyphs[128] = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// ASCII stand-ins, one character per byte: 0x00-0x1F, then 0x7F-0xFF.
constexpr std::string_view kAsciiControl = " oo*****#o#MFdd*><|!PS_|^v><L-^v";
// Entry 0 belongs to 0x7F, so byte 0x80 is at index 1 and 0xFF at index 128.
constexpr std::string_view kAsciiHigh =
    "^"                                  // 0x7F
    "CueaaaaceeeiiiAA" "EaAooouuyOUcLYPf"  // 0x80, 0x90
    "aiounNao?--//!<>"                   // 0xA0
    "###|++++++|+++++" "++++-++++++++=++"  // 0xB0, 0xC0
    "+++++++++++#####"                   // 0xD0
    "aBGpSsutFTOd8fen" "=+><()/~o..vn2# ";  // 0xE0, 0xF0

// Line-drawing keys of the alternate character set, by byte.
constexpr std::pair<std::uint8_t, char> kLineDrawing[] = {
    {0x04, '`'}, {0x07, '~'}, {0x10, '+'}, {0x11, ','}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'},
    {0x1B, ','}, {0x1E, '-'}, {0x1F, '.'}, {0x9C, '}'}, {0xB0, 'h'}, {0xB1, 'a'}, {0xB2, 'a'},
    {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'},
    {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'},
    {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'},
    {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'},
    {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, '0'}, {0xDC, '0'},
    {0xDD, '0'}, {0xDE, '0'}, {0xDF, '0'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'},
    {0xF8, 'f'}, {0xF9, '~'}, {0xFA, '~'}, {0xFE, '~'}};

static_assert(kAsciiControl.size() == 32);
static_assert(kAsciiHigh.size() == 129);

}  // namespace

// 0x7F has to be tested before the ASCII range, which would otherwise return it as the control
// character DEL. Byte 0x80 takes entry 0 of the high table, U+00C7.
char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return U'\u2302';
  if (byte < 0x80) return byte;
  return kHighGlyphs[byte - 0x80];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t ch) {
  // Printable ASCII maps to itself, and a space comes back as 32 here. Control codes such as
  // U+0001 fall through to the search and find nothing, since the lowest code point in the table
  // is U+00A0.
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  // Built once: the reverse of the table, sorted by code point.
  static const auto reverse = [] {
    // The size is exact: 256 bytes less the 95 of printable ASCII and byte 0 leaves 160, that is
    // 31 for 1-31 and 129 for 0x7F-0xFF. The loop below must skip the same bytes, or it would
    // overrun the array or leave zero entries in it.
    std::array<std::pair<char32_t, std::uint8_t>, 256 - 0x5F - 1> r{};
    std::size_t n = 0;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and never end the
    // loop.
    for (int b = 1; b < 256; ++b) {
      if (b >= 0x20 && b < 0x7F) continue;
      r[n++] = {cp437_to_unicode(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b)};
    }
    // Pairs sort by code point first, the order the binary search below depends on.
    std::sort(r.begin(), r.end());
    return r;
  }();
  // Byte 0 is the lowest second member a pair can have, so the search stops at the first entry
  // whose code point is not below `ch`. U+2302 lands on the pair holding 0x7F.
  const auto it = std::lower_bound(reverse.begin(), reverse.end(), std::make_pair(ch, std::uint8_t{0}));
  // The search also stops at the next higher code point when `ch` is absent, hence the equality
  // test.
  if (it == reverse.end() || it->first != ch) return std::nullopt;
  return it->second;
}

char cp437_line_drawing_key(std::uint8_t byte) {
  for (const auto& [b, key] : kLineDrawing)
    if (b == byte) return key;
  // No key in the table is 0, so the caller can tell this from a match.
  return 0;
}

char cp437_to_ascii(std::uint8_t byte) {
  if (byte < 0x20) return kAsciiControl[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  // For example, 0xE1 gives index 98, the 'B' standing in for the sharp s.
  return kAsciiHigh[byte - 0x7F];
}

}  // namespace zp
