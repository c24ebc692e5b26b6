/*
 * Checks the conversion between CP437 bytes and what a terminal can show. Bytes go to Unicode
 * glyphs and back, and for terminals without Unicode to line-drawing keys or plain ASCII. The two
 * Unicode directions must stay inverse for bytes 1 to 255, which needs a distinct glyph for each
 * of them. The runtime's frame strings are run through the same functions, so a change to them can
 * fail here too.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/console.h"

namespace zp {
namespace {

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  EXPECT_EQ(cp437_to_unicode(0), U' ') << "byte 0 shows as a blank";
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shares the blank with byte 0x20 and would fail the check for
  // distinct glyphs.
  for (int b = 1; b < 256; ++b) {
    const char32_t g = cp437_to_unicode(static_cast<std::uint8_t>(b));
    // The second range ends before 0xA0, the no-break space that byte 0xFF maps to.
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "byte " << b << " gives a control character";
    EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " shares its glyph";
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(g, static_cast<char32_t>(b)) << "ASCII byte " << b;
    }
  }
}

TEST(Cp437, KnownGlyphsOfTheControlAndHighHalves) {
  struct Case {
    int byte;
    char32_t glyph;
  } cases[] = {{0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'},
               {0x18, U'\u2191'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
               {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
               {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'}};
  for (const auto& c : cases)
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c.byte)), c.glyph) << "byte " << c.byte;
}

TEST(Cp437, FramesAndBoxDrawingAreTheUnicodeLines) {
  // Both frames run clockwise from the top left corner: corner, top, corner, right side, corner,
  // bottom, corner, left side.
  const std::u32string single = U"┌─┐│┘─└│", dbl = U"╔═╗║╝═╚║";
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(kFrameSingle[i])), single[i]) << i;
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(kFrameDouble[i])), dbl[i]) << i;
  }
  // One glyph for each of the 39 bytes from 0xB4 to 0xDA, in byte order. A glyph added or left out
  // would shift all those behind it.
  const std::u32string joins = U"┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌";
  for (int b = 0xB4; b <= 0xDA; ++b)
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(b)), joins[b - 0xB4]) << "byte " << b;
}

TEST(Cp437, UnicodeGoesBackToItsByte) {
  // Byte 0 is left out because it becomes a blank, and a blank goes back to byte 0x20.
  for (int b = 1; b < 256; ++b) {
    const auto back = unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC').has_value()) << "the euro sign is not in CP437";
  EXPECT_FALSE(unicode_to_cp437(0).has_value());
}

TEST(Cp437, WithoutUnicodeBoxesUseLineDrawingAndTheRestAscii) {
  // The VT100 line-drawing set names its corners l, k, j and m, its horizontal line q and its
  // vertical line x. It has single lines only, so double frames get the same keys.
  const std::string single_keys = "lqkxjqmx";
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(cp437_line_drawing_key(static_cast<std::uint8_t>(kFrameSingle[i])), single_keys[i]) << i;
    EXPECT_EQ(cp437_line_drawing_key(static_cast<std::uint8_t>(kFrameDouble[i])), single_keys[i]) << i;
  }
  // Every line character 0xB3-0xDA and block 0xDB-0xDF has a line-drawing form.
  for (int b = 0xB3; b <= 0xDF; ++b) EXPECT_NE(cp437_line_drawing_key(static_cast<std::uint8_t>(b)), 0) << b;
  // Zero means that the byte has no line-drawing form, as for letters, accented ones included.
  EXPECT_EQ(cp437_line_drawing_key('A'), 0);
  EXPECT_EQ(cp437_line_drawing_key(0x82), 0);

  // The ASCII form is never a control character, not even for byte 0 or the bytes below 0x20, so
  // it can be sent to a terminal as it stands.
  for (int b = 0; b < 256; ++b) {
    const char a = cp437_to_ascii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(a, b);
    }
  }
  EXPECT_EQ(cp437_to_ascii(0xC4), '-');
  EXPECT_EQ(cp437_to_ascii(0xB3), '|');
  EXPECT_EQ(cp437_to_ascii(0xC9), '+');
  EXPECT_EQ(cp437_to_ascii(0x82), 'e');
  EXPECT_EQ(cp437_to_ascii(0x9A), 'U');
}

}  // namespace
}  // namespace zp
