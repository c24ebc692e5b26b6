// The terminal picture: scaling into half-block cells, the bytes written for
// each colour depth, and the nearest-colour choice of small palettes.
#include "platform/picture/picture_view.h"

#include <gtest/gtest.h>

// GCC 12 warns of members "maybe used uninitialized" deep inside the
// library's regex compiler when optimising: a known false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace zp {
namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0},
    kWhite{255, 255, 255};

TEST(PictureView, AveragesThePixelsOfEachCellHalf) {
  // 2 x 2 pixels into one cell: the upper half is the mean of the top row.
  RgbImage img(2, 2);
  img.at(0, 0) = kBlack, img.at(1, 0) = kWhite;
  img.at(0, 1) = kRed, img.at(1, 1) = kRed;
  const PictureView v(img, 1, 1);
  EXPECT_EQ(v.cell(0, 0).upper, (Rgb{128, 128, 128}));
  EXPECT_EQ(v.cell(0, 0).lower, kRed);
}

TEST(PictureView, FillsTheWholeAreaFromAnySize) {
  // A 1 x 2 picture enlarged to 80 x 25 cells: red above, green below, the
  // boundary in the middle of row 12.
  RgbImage tall(1, 2);
  tall.at(0, 0) = kRed, tall.at(0, 1) = kGreen;
  const PictureView v(tall);
  ASSERT_EQ(v.rows(), 25);
  ASSERT_EQ(v.cols(), 80);
  EXPECT_EQ(v.cell(0, 0), (HalfBlockCell{kRed, kRed}));
  EXPECT_EQ(v.cell(12, 79), (HalfBlockCell{kRed, kGreen}));
  EXPECT_EQ(v.cell(24, 40), (HalfBlockCell{kGreen, kGreen}));

  // 640 x 350 into 80 x 25: 8 x 7 pixels a cell half, so a stripe of
  // columns 8-15 lands in cell column 1 alone.
  RgbImage wide(640, 350);
  for (int y = 0; y < 350; ++y)
    for (int x = 8; x < 16; ++x) wide.at(x, y) = kBlue;
  const PictureView w(wide);
  EXPECT_EQ(w.cell(5, 0).upper, kBlack);
  EXPECT_EQ(w.cell(5, 1).upper, kBlue);
  EXPECT_EQ(w.cell(5, 2).lower, kBlack);
}

TEST(PictureView, EmptyImageGivesBlackCells) {
  const PictureView v(RgbImage{}, 2, 3);
  EXPECT_EQ(v.cell(1, 2), (HalfBlockCell{kBlack, kBlack}));
}

TEST(PictureView, TrueColourBytesChangeColourOnlyWhereItChanges) {
  RgbImage img(3, 2);
  img.at(0, 0) = img.at(1, 0) = kRed;
  img.at(0, 1) = img.at(1, 1) = kBlue;
  img.at(2, 0) = kRed, img.at(2, 1) = kGreen;
  const PictureView v(img, 1, 3);
  const std::string half = "\xE2\x96\x80";
  EXPECT_EQ(v.escape_output(TerminalColours::kTrue, 2, 4),
            "\x1b[3;5H\x1b[38;2;255;0;0;48;2;0;0;255m" + half + half + "\x1b[48;2;0;255;0m" + half +
                "\x1b[0m");
}

TEST(PictureView, EachDepthUsesOnlyItsOwnColours) {
  RgbImage img(16, 2);
  for (int x = 0; x < 16; ++x) {
    img.at(x, 0) = {static_cast<std::uint8_t>(x * 17), 200, static_cast<std::uint8_t>(255 - x * 9)};
    img.at(x, 1) = {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(x * 16), 90};
  }
  const PictureView v(img, 1, 16);
  struct Case {
    TerminalColours depth;
    const char* params;  // what every SGR parameter list must be
  };
  const Case cases[] = {
      {TerminalColours::kEight, "^(3[0-7]|4[0-7])(;(3[0-7]|4[0-7]))?$"},
      {TerminalColours::kSixteen, "^(3[0-7]|4[0-7]|9[0-7]|10[0-7])(;(3[0-7]|4[0-7]|9[0-7]|10[0-7]))?$"},
      {TerminalColours::k256, "^([34]8;5;([1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5]))(;48;5;[0-9]+)?$"},
  };
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (const Case& c : cases) {
    const std::string out = v.escape_output(c.depth);
    int seen = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator(); ++it) {
      const std::string params = (*it)[1];
      if (params == "0") continue;  // the reset at the end
      ++seen;
      EXPECT_TRUE(std::regex_match(params, std::regex(c.params))) << params;
    }
    EXPECT_GT(seen, 0);
  }
}

TEST(TerminalColours, NearestColours) {
  struct Case {
    Rgb c;
    int count;
    int ansi;
  };
  const Case cases[] = {
      {{0xFF, 0xFF, 0x55}, 16, 11},  // bright yellow
      {{0xFF, 0xFF, 0x55}, 8, 3},    // without bright colours: yellow
      {{0x55, 0x55, 0x55}, 8, 0},    // dark grey: black, not brown
      {{0xAA, 0x00, 0x00}, 8, 1},    // red
      {{0x10, 0x10, 0x10}, 16, 0},   // near black
      {{0x00, 0x00, 0xAA}, 16, 4},   // blue
      {{0x60, 0x60, 0x60}, 16, 8},   // dark grey
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_ansi(c.c, c.count), c.ansi) << c.count;

  EXPECT_EQ(nearest_xterm256({255, 0, 0}), 196);
  EXPECT_EQ(nearest_xterm256({128, 128, 128}), 244);  // the grey ramp beats the cube
  EXPECT_EQ(nearest_xterm256({95, 135, 175}), 67);
  EXPECT_EQ(sgr_colour({0xFF, 0xFF, 0x55}, true, TerminalColours::kSixteen), "103");
  EXPECT_EQ(sgr_colour({0xAA, 0x00, 0x00}, false, TerminalColours::kEight), "31");
}

}  // namespace
}  // namespace zp
