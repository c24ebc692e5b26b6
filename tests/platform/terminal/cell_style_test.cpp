/*
 * Checks the way from a DOS attribute byte to what a terminal is told to show. colour_depth first
 * picks a depth from the terminal's colours and pairs. cell_style then turns the attribute into
 * colours and flags for that depth, and colour_pair turns those colours into a pair number. The
 * depth has to be the same in the last two steps, because it sets how many foregrounds each
 * background has in the numbering.
 */
#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

namespace zp {
namespace {

TEST(CellStyle, DosColourBitsBecomeTerminalColours) {
  // DOS has blue in bit 0 and red in bit 2, while ANSI has them the other way round. Swapping the
  // two bits gives the table: 1 becomes 4, 3 becomes 6, and 2, 5 and 7 stay.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown white
  for (int dos = 0; dos < 8; ++dos) EXPECT_EQ(ansi_colour(dos), ansi[dos]) << dos;
}

TEST(CellStyle, AttributesOnColourAndMonochromeTerminals) {
  using D = ColourDepth;
  // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink. 0x4E has
  // foreground 14, which is 8 + 6 and becomes 8 + 3 = 11, and background 4, which becomes 1. With
  // eight colours the bright bit turns into bold instead, so 0x1F gives 7 on 4 in bold.
  struct Case {
    int attr;
    D depth;
    CellStyle want;  // fg, bg, bold, blink, underline, reverse, blank
  } cases[] = {
      {0x07, D::sixteen, {7, 0}},
      {0x1F, D::sixteen, {15, 4}},  // W+/B: bright white on blue
      {0x1F, D::eight, {7, 4, true}},
      {0x4E, D::sixteen, {11, 1}},  // GR+/R: yellow on red
      {0x30, D::sixteen, {0, 6}},   // N/BG
      {0x8F, D::sixteen, {15, 0, false, true}},
      {0x87, D::eight, {7, 0, false, true}},
      {0x00, D::sixteen, {0, 0, false, false, false, false, true}},
      {0x00, D::eight, {0, 0, false, false, false, false, true}},
      {0x08, D::eight, {0, 0, true}},  // N+: dark grey as bold black
      {0x77, D::eight, {0, 7, false, false, false, false, true}},  // no white-on-white pair
      {0x7F, D::eight, {0, 7, false, false, false, false, true}},
      {0x08, D::sixteen, {8, 0}},  // N+: dark grey stays visible
      // Monochrome, as a monochrome adapter shows it: black on white is
      // reverse, black on black blank, blue underlined, whatever the rest.
      {0x07, D::mono, {0, 0}},
      {0x0F, D::mono, {0, 0, true}},
      {0x01, D::mono, {0, 0, false, false, true}},
      {0x09, D::mono, {0, 0, true, false, true}},
      {0x70, D::mono, {0, 0, false, false, false, true}},                  // N/W
      {0x78, D::mono, {0, 0, true, false, false, true}},                   // N+/W
      {0xF0, D::mono, {0, 0, false, true, false, true}},                   // N*/W
      {0x71, D::mono, {0, 0, false, false, true}},                         // B/W
      {0x1F, D::mono, {0, 0, true}},                                       // W+/B
      {0x30, D::mono, {0, 0}},                                             // N/BG
      {0x31, D::mono, {0, 0, false, false, true}},                         // B/BG
      {0x47, D::mono, {0, 0}},                                             // W/R
      {0x77, D::mono, {0, 0}},                                             // W/W
      {0x87, D::mono, {0, 0, false, true}},                                // W*
      {0x00, D::mono, {0, 0, false, false, false, false, true}},
      {0x08, D::mono, {0, 0, false, false, false, false, true}},
      {0x88, D::mono, {0, 0, false, false, false, false, true}},
  };
  for (const auto& c : cases) {
    // The attribute is held as an int because a std::uint8_t would be streamed as a character in
    // the failure message.
    const CellStyle got = cell_style(static_cast<std::uint8_t>(c.attr), c.depth);
    EXPECT_EQ(got, c.want) << "attr " << c.attr << " depth " << static_cast<int>(c.depth) << ": fg "
                           << got.fg << " bg " << got.bg << " bold " << got.bold << " blink "
                           << got.blink << " ul " << got.underline << " rev " << got.reverse
                           << " blank " << got.blank;
  }
}

// Pair numbers are 1 + background * per_bg + foreground, since curses reserves pair 0 for the
// terminal's default colours. For 0x1F at sixteen colours that is 1 + 4 * 16 + 15 = 80, and 79 %
// 16 and 79 / 16 give back 15 and 4.
TEST(CellStyle, ColourPairsStayInRangeAndDecodeToTheirColours) {
  for (ColourDepth depth : {ColourDepth::eight, ColourDepth::sixteen}) {
    const int per_bg = depth == ColourDepth::sixteen ? 16 : 8;
    for (int attr = 0; attr < 256; ++attr) {
      const CellStyle s = cell_style(static_cast<std::uint8_t>(attr), depth);
      const int pair = colour_pair(s, depth);
      ASSERT_GE(pair, 1) << attr;
      // White on white at eight colours would be pair 1 + 7 * 8 + 7 = 64, but a terminal with 64
      // pairs numbers them 0 to 63. This is why cell_style shows that cell as a blank with
      // foreground 0.
      ASSERT_LE(pair, pair_count(depth)) << attr;
      EXPECT_EQ((pair - 1) % per_bg, s.fg) << attr;
      EXPECT_EQ((pair - 1) / per_bg, s.bg) << attr;
    }
  }
  EXPECT_EQ(colour_pair(cell_style(0x1F, ColourDepth::mono), ColourDepth::mono), 0);
}

// Sixteen foregrounds on eight backgrounds need 128 pairs besides pair 0, so 16 colours with 64
// pairs drop to eight. Too few pairs for eight colours, as in 8 and 32, mean monochrome.
TEST(CellStyle, DepthFollowsTheTerminalsColoursAndPairs) {
  EXPECT_EQ(colour_depth(256, 65536), ColourDepth::sixteen);
  EXPECT_EQ(colour_depth(16, 256), ColourDepth::sixteen);
  EXPECT_EQ(colour_depth(16, 64), ColourDepth::eight);
  EXPECT_EQ(colour_depth(8, 64), ColourDepth::eight);
  EXPECT_EQ(colour_depth(8, 32), ColourDepth::mono);
  EXPECT_EQ(colour_depth(0, 0), ColourDepth::mono);
}

}  // namespace
}  // namespace zp
