// PCX decoding: hand-made files of the published layout, the writer's
// pictures read back in every kind, damaged files reported by name of the
// fault, and a fuzz pass over truncated and garbled files.
#include "platform/picture/pcx.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/picture/picture_view.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// A 128-byte header as formats.md lays it out.
std::string header(int bits, int planes, int width, int height, int bytes_per_line) {
  std::string h(128, '\0');
  auto put16 = [&](int at, int v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>(v >> 8);
  };
  h[0] = 0x0A, h[1] = 5, h[2] = 1, h[3] = static_cast<char>(bits);
  put16(8, width - 1);
  put16(10, height - 1);
  h[65] = static_cast<char>(planes);
  put16(66, bytes_per_line);
  put16(68, 1);
  return h;
}

TEST(PcxDecode, HandMadeSixteenColourPicture) {
  // 8 x 1 pixels, 4 planes of 2 bytes (the second byte is padding). Plane 0
  // is 0xF0 (a run of one: its top bits are set) and a literal 0, plane 1 a
  // run of two 0xCC, planes 2 and 3 runs of zeros. The colour of pixel x
  // has bit p from bit 7-x of plane p.
  std::string f = header(1, 4, 8, 1, 2);
  f[16 + 3 * 3] = 0x11, f[17 + 3 * 3] = 0x22, f[18 + 3 * 3] = 0x33;  // colour 3
  f[16 + 3 * 1] = 0x44;                                              // colour 1
  f[17 + 3 * 2] = 0x66;                                              // colour 2
  f += std::string("\xC1\xF0\x00", 3) + "\xC2\xCC" + "\xC2" + std::string(1, '\0') + "\xC2" +
       std::string(1, '\0');
  // Plane 0 sets bits 0-3 of pixels 0-3; plane 1 (0xCC = 11001100) pixels 0,1,4,5.
  const PictureResult r = decode_pcx(f);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.image.width, 8);
  ASSERT_EQ(r.image.height, 1);
  const Rgb c3{0x11, 0x22, 0x33}, c1{0x44, 0, 0}, c2{0, 0x66, 0}, c0{0, 0, 0};
  const Rgb want[8] = {c3, c3, c1, c1, c2, c2, c0, c0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(r.image.at(x, 0), want[x]) << "pixel " << x;
}

TEST(PcxDecode, HandMade256ColourPictureUsesTheTrailingPalette) {
  // 3 x 1 pixels, 4 bytes a line: 5, 0xC5 (as a run of one), 7, padding.
  std::string f = header(8, 1, 3, 1, 4);
  f += std::string("\x05\xC1\xC5\x07", 4) + std::string(1, '\0');
  std::string pal(768, '\0');
  pal[5 * 3] = 10, pal[0xC5 * 3 + 1] = 20, pal[7 * 3 + 2] = 30;
  f += '\x0C' + pal;
  const PictureResult r = decode_pcx(f);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.image.at(0, 0), (Rgb{10, 0, 0}));
  EXPECT_EQ(r.image.at(1, 0), (Rgb{0, 20, 0}));
  EXPECT_EQ(r.image.at(2, 0), (Rgb{0, 0, 30}));
}

TEST(PcxDecode, TwoColourPictureWithoutColoursIsBlackAndWhite) {
  std::string f = header(1, 1, 4, 1, 2);
  f += std::string("\xA0", 1) + std::string(1, '\0');  // 1010....
  const PictureResult r = decode_pcx(f);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.image.at(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(r.image.at(1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(r.image.at(2, 0), (Rgb{255, 255, 255}));
}

// A picture with long runs, odd widths and every colour of its kind.
IndexedImage sample(int colours) {
  std::vector<Rgb> pal;
  for (int i = 0; i < colours; ++i)
    pal.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                   static_cast<std::uint8_t>(i * 7)});
  IndexedImage img(203, 9, pal);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.at(x, y) = static_cast<std::uint8_t>(y < 4 ? (x / 70 + y) % colours : (x * 13 + y) % colours);
  return img;
}

struct KindCase {
  PcxKind kind;
  int colours;
};
const KindCase kKinds[] = {{PcxKind::kTwoColour, 2}, {PcxKind::kPlanar16, 16}, {PcxKind::kIndexed256, 256}};

TEST(PcxDecode, WriterPicturesReadBackInEveryKind) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.colours);
    const IndexedImage img = sample(k.colours);
    const PictureResult r = decode_pcx(encode_pcx(img, k.kind));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.image.width, img.width);
    ASSERT_EQ(r.image.height, img.height);
    EXPECT_EQ(r.image.pixels, img.to_rgb().pixels);
  }
}

TEST(PcxDecode, DamagedPicturesAreReported) {
  const std::string good = encode_pcx(sample(16), PcxKind::kPlanar16);
  const std::string good256 = encode_pcx(sample(256), PcxKind::kIndexed256);
  auto with = [](std::string s, std::size_t at, std::string bytes) {
    return s.replace(at, bytes.size(), bytes);
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty file", "", "too short"},
      {"header cut", good.substr(0, 100), "too short"},
      {"not PCX", with(good, 0, "\x0B"), "not a PCX picture"},
      {"not run-length", with(good, 2, std::string(1, '\0')), "not a run-length"},
      {"4 bits in one plane", with(with(good, 3, "\x04"), 65, "\x01"), "unsupported"},
      {"empty window", with(good, 4, std::string("\xFF\0", 2)), "window is empty"},
      {"huge picture", with(good, 8, "\xFF\x7F"), "larger than"},
      {"short scan lines", with(good, 66, std::string("\x01\0", 2)), "scan lines are too short"},
      {"data cut", good.substr(0, good.size() - 40), "ends early"},
      {"claims more than the data holds", with(good, 10, std::string("\xFF\x1F", 2)), "ends early"},
      {"run past the line", good.substr(0, 128) + "\xFF\x01\xFF\x01" + std::string(1000, 1), "passes the end of scan line 1"},
      {"run at the end", good.substr(0, 128) + std::string(104 * 8 + 50, '\x01') + "\xC5",
       "ends inside a run, in scan line 9"},
      {"no 256 palette", good256.substr(0, good256.size() - 769), "colour table"},
      {"256 palette marker lost", with(good256, good256.size() - 769, "\x0D"), "colour table"},
  };
  for (const Case& c : cases) {
    const PictureResult r = decode_pcx(c.bytes);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(PcxDecode, LoadNamesTheFile) {
  test::TempDir dir;
  const PictureResult missing = load_pcx(dir / "NONE.DGP");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("NONE.DGP"), std::string::npos) << missing.error;

  dir.write("BAD.DGP", "\x0A garbage");
  const PictureResult bad = load_pcx(dir / "BAD.DGP");
  EXPECT_NE(bad.error.find("BAD.DGP: too short"), std::string::npos) << bad.error;

  dir.write("GOOD.DGP", encode_pcx(sample(16), PcxKind::kPlanar16));
  EXPECT_TRUE(load_pcx(dir / "GOOD.DGP").ok());
}

// Every truncation and a thousand garbled copies of each kind: decoding
// gives a picture or an error, never a crash or a read past the data (the
// sanitizer build checks the latter), and any picture it gives can be shown.
TEST(PcxDecode, FuzzedFilesNeverCrash) {
  std::mt19937 rng(20261222);
  for (const KindCase& k : kKinds) {
    const std::string good = encode_pcx(sample(k.colours), k.kind);
    for (std::size_t n = 0; n < good.size(); ++n) {
      const PictureResult r = decode_pcx(std::string_view(good).substr(0, n));
      if (k.kind != PcxKind::kIndexed256) {
        EXPECT_FALSE(r.ok()) << "cut at " << n;
      }
    }
    for (int round = 0; round < 1000; ++round) {
      std::string bad = good;
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < flips; ++i) {
        // Half the changes hit the header, where the sizes are.
        const std::size_t at = rng() % 2 ? rng() % 128 : rng() % bad.size();
        bad[at] = static_cast<char>(rng());
      }
      if (rng() % 4 == 0) bad.resize(rng() % bad.size());
      const PictureResult r = decode_pcx(bad);
      if (!r.ok()) continue;
      ASSERT_LE(r.image.width, kMaxPictureSide);
      ASSERT_LE(r.image.height, kMaxPictureSide);
      ASSERT_EQ(r.image.pixels.size(), static_cast<std::size_t>(r.image.width) * r.image.height);
      PictureView view(r.image);
      EXPECT_FALSE(view.escape_output(TerminalColours::kSixteen).empty());
    }
  }
}

}  // namespace
}  // namespace zp
