// PCX decoding and encoding; see pcx.h for the layout and the kinds read.
#include "platform/picture/pcx.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/files.h"

namespace zp {

namespace {

constexpr std::size_t kHeaderSize = 128;
// The marker byte and 256 * 3 = 768 colour bytes make 769.
constexpr std::size_t kTrailerSize = 769;  // 0x0C and 256 x RGB
constexpr std::uint8_t kRunFlag = 0xC0;
constexpr int kMaxRun = 63;
// A run of two bytes gives at most 63 bytes, so data can never unpack to
// more than this many times its own size; a header that claims more is
// refused before anything is allocated.
constexpr std::size_t kMaxExpansion = 32;

// Low byte first: 0x3F 0x01 reads as 319. The caller must have checked that at + 1 lies inside the
// text.
std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

void put16(std::string& b, std::size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

PictureResult failure(std::string why) {
  PictureResult r;
  r.error = std::move(why);
  return r;
}

enum class Layout { kTwoColour, kPlanar16, kIndexed256, kTrueColour };

struct Header {
  Layout layout;
  int width;
  int height;
  int planes;
  int bytes_per_line;
};

// The header's 16 colours; the default colours when the file carries none
// (version 3, or a table of zeros, as some writers leave it).
std::array<Rgb, 16> header_palette(std::string_view b) {
  std::array<Rgb, 16> pal{};
  bool any = false;
  for (int i = 0; i < 16; ++i) {
    pal[i] = {static_cast<std::uint8_t>(b[16 + 3 * i]), static_cast<std::uint8_t>(b[17 + 3 * i]),
              static_cast<std::uint8_t>(b[18 + 3 * i])};
    any = any || !(pal[i] == Rgb{});
  }
  if (!any || static_cast<std::uint8_t>(b[1]) == 3) {
    const auto& ega = ega_palette();
    std::copy(ega.begin(), ega.end(), pal.begin());
  }
  return pal;
}

// Fills h and returns an empty text, or returns the reason for refusal, in which case h may be
// half filled. The size check comes first because the fields behind it are read without further
// checks.
std::string read_header(std::string_view b, Header& h) {
  if (b.size() < kHeaderSize) return "too short to be a PCX picture";
  if (static_cast<std::uint8_t>(b[0]) != 0x0A) return "not a PCX picture";
  if (static_cast<std::uint8_t>(b[2]) != 1) return "not a run-length coded PCX picture";
  const int bits = static_cast<std::uint8_t>(b[3]);
  h.planes = static_cast<std::uint8_t>(b[65]);
  h.bytes_per_line = le16(b, 66);
  const int xmin = le16(b, 4), ymin = le16(b, 6), xmax = le16(b, 8), ymax = le16(b, 10);
  if (xmax < xmin || ymax < ymin) return "damaged picture: its window is empty";
  // Both edges belong to the window, so 0 to 319 is 320 pixels wide.
  h.width = xmax - xmin + 1;
  h.height = ymax - ymin + 1;
  if (h.width > kMaxPictureSide || h.height > kMaxPictureSide)
    return "damaged picture: " + std::to_string(h.width) + " x " + std::to_string(h.height) +
           " pixels is larger than any picture this station shows";
  if (bits == 1 && h.planes == 1) h.layout = Layout::kTwoColour;
  else if (bits == 1 && h.planes == 4) h.layout = Layout::kPlanar16;
  else if (bits == 8 && h.planes == 1) h.layout = Layout::kIndexed256;
  else if (bits == 8 && h.planes == 3) h.layout = Layout::kTrueColour;
  else
    return "unsupported PCX picture: " + std::to_string(bits) + " bits in " +
           std::to_string(h.planes) + " planes";
  // Rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2. The painter relies on
  // this check, as it indexes each plane by pixel without testing the line's length.
  const int needed = (h.width * bits + 7) / 8;
  if (h.bytes_per_line < needed) return "damaged picture: its scan lines are too short";
  return {};
}

// The colours of one decoded scan line, written into the image's row; the
// layout is settled once a line, not once a pixel.
struct LinePainter {
  // Only a reference, so the header must outlive the painter.
  const Header& h;
  std::array<Rgb, 16> pal16;
  std::array<Rgb, 256> pal256{};
  void paint(const std::uint8_t* line, Rgb* row) const {
    const int bpl = h.bytes_per_line;
    const int w = h.width;
    switch (h.layout) {
      case Layout::kTwoColour:
        // The leftmost pixel is the highest bit: pixel 10 is in byte 1, at bit 7 - 2 = 5.
        for (int x = 0; x < w; ++x) row[x] = pal16[(line[x >> 3] >> (7 - (x & 7))) & 1];
        return;
      case Layout::kPlanar16:
        // Eight pixels a byte column: bit b of the four planes' bytes makes
        // the colour index of pixel 8 * byte + (7 - b).
        for (int byte = 0, x = 0; x < w; ++byte) {
          // The planes of a line lie one after another, bytes_per_line apart. Plane 0 gives the
          // lowest bit of the index, so bits 1, 0, 1, 1 from planes 0 to 3 make 1 + 4 + 8 = 13.
          const unsigned p0 = line[byte], p1 = line[bpl + byte], p2 = line[2 * bpl + byte],
                         p3 = line[3 * bpl + byte];
          // The test on x stops inside the last byte when the width is no multiple of 8: at width
          // 10 the second byte gives two pixels.
          for (int shift = 7; shift >= 0 && x < w; --shift, ++x)
            row[x] = pal16[((p0 >> shift) & 1) | (((p1 >> shift) & 1) << 1) | (((p2 >> shift) & 1) << 2) |
                           (((p3 >> shift) & 1) << 3)];
        }
        return;
      case Layout::kIndexed256:
        for (int x = 0; x < w; ++x) row[x] = pal256[line[x]];
        return;
      case Layout::kTrueColour:
        for (int x = 0; x < w; ++x) row[x] = {line[x], line[bpl + x], line[2 * bpl + x]};
        return;
    }
  }
};

}  // namespace

// Checks the header, settles the colours for the layout, then unpacks and paints one scan line at
// a time. A failure on the way returns a fresh result holding only the error, so a partly painted
// image never gets out.
PictureResult decode_pcx(std::string_view b) {
  Header h{};
  if (std::string why = read_header(b, h); !why.empty()) return failure(why);

  LinePainter paint{h, header_palette(b)};
  std::size_t end = b.size();
  if (h.layout == Layout::kTwoColour) {
    // The first two colours of the table; black and white when the table
    // does not tell them apart (as most two-colour writers leave it).
    const Rgb c0 = {static_cast<std::uint8_t>(b[16]), static_cast<std::uint8_t>(b[17]),
                    static_cast<std::uint8_t>(b[18])};
    const Rgb c1 = {static_cast<std::uint8_t>(b[19]), static_cast<std::uint8_t>(b[20]),
                    static_cast<std::uint8_t>(b[21])};
    const bool plain = c0 == c1 || static_cast<std::uint8_t>(b[1]) == 3;
    paint.pal16[0] = plain ? Rgb{0, 0, 0} : c0;
    paint.pal16[1] = plain ? Rgb{0xFF, 0xFF, 0xFF} : c1;
  } else if (h.layout == Layout::kIndexed256) {
    if (b.size() < kHeaderSize + kTrailerSize ||
        static_cast<std::uint8_t>(b[b.size() - kTrailerSize]) != 0x0C)
      return failure("damaged picture: the colour table at its end is missing");
    // The pixel data stops before the colour table, so a damaged run cannot take colours for
    // pixels.
    end = b.size() - kTrailerSize;
    for (int i = 0; i < 256; ++i) {
      const std::size_t at = end + 1 + 3 * static_cast<std::size_t>(i);
      paint.pal256[i] = {static_cast<std::uint8_t>(b[at]), static_cast<std::uint8_t>(b[at + 1]),
                         static_cast<std::uint8_t>(b[at + 2])};
    }
  }

  // One scan line holds all its planes, and runs are unpacked over the whole of it. A run may
  // therefore cross from one plane to the next, but not into the next line.
  const std::size_t line_bytes = static_cast<std::size_t>(h.planes) * h.bytes_per_line;
  const std::size_t data = end - kHeaderSize;
  // At 320 x 200 with 256 colours and 320 bytes a line, 64000 bytes are wanted, so fewer than 2000
  // bytes of data are refused here.
  if (line_bytes * h.height > data * kMaxExpansion)
    return failure("damaged picture: its data ends early");

  PictureResult result;
  result.image = RgbImage(h.width, h.height);
  std::vector<std::uint8_t> line(line_bytes);
  std::size_t pos = kHeaderSize;
  for (int y = 0; y < h.height; ++y) {
    std::size_t filled = 0;
    while (filled < line_bytes) {
      if (pos >= end)
        return failure("damaged picture: its data ends early, in scan line " + std::to_string(y + 1));
      const auto c = static_cast<std::uint8_t>(b[pos++]);
      // Only a byte with both top bits set starts a run; any other byte stands for itself.
      if ((c & kRunFlag) != kRunFlag) {
        line[filled++] = c;
        continue;
      }
      // The low six bits are the count: 0xC5 0x07 gives five bytes of 7. A count of 0 adds nothing
      // but still uses up two bytes, so the loop comes to an end.
      const std::size_t count = c & 0x3F;
      if (pos >= end)
        return failure("damaged picture: its data ends inside a run, in scan line " +
                       std::to_string(y + 1));
      const auto value = static_cast<std::uint8_t>(b[pos++]);
      // Tested before the fill, which would otherwise write past the line buffer.
      if (filled + count > line_bytes)
        return failure("damaged picture: a run passes the end of scan line " + std::to_string(y + 1));
      std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), count, value);
      filled += count;
    }
    // Filler bytes past the picture's width were unpacked with the line, but the painter stops at
    // the width.
    paint.paint(line.data(), &result.image.at(0, y));
  }
  return result;
}

PictureResult load_pcx(const std::string& path) {
  std::string bytes;
  constexpr std::size_t kLimit = 16u * 1024 * 1024;
  if (FileResult r = read_file(path, bytes, kLimit); !r) return failure(r.message);
  PictureResult pic = decode_pcx(bytes);
  // Decoding knows nothing of the file, so the path is put in front here; a read failure keeps its
  // own message.
  if (!pic.ok()) pic.error = path + ": " + pic.error;
  return pic;
}

namespace {

// Appends one plane's bytes of a scan line, run-length coded; runs never
// pass the end of the plane.
void encode_run(std::string& out, const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t v = bytes[i];
    // Runs stop at 63, the most six bits can hold: 100 zero bytes become 0xFF 0x00 (63) and 0xE5
    // 0x00 (37).
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == v && run < kMaxRun) ++run;
    // A single byte of 0xC0 or more would be read back as a run count, so it is written as a run
    // of one: 0xC5 becomes 0xC1 0xC5.
    if (run > 1 || (v & kRunFlag) == kRunFlag) out.push_back(static_cast<char>(kRunFlag | run));
    out.push_back(static_cast<char>(v));
    i += run;
  }
}

}  // namespace

// Builds the header, then each line plane by plane, then the colour table for 256 colours. A
// picture without pixels, or with a side above the limit, gives an empty string.
std::string encode_pcx(const IndexedImage& img, PcxKind kind) {
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxPictureSide ||
      img.height > kMaxPictureSide)
    return {};
  const int bits = kind == PcxKind::kIndexed256 ? 8 : 1;
  const int planes = kind == PcxKind::kPlanar16 ? 4 : 1;
  const int colours = kind == PcxKind::kTwoColour ? 2 : kind == PcxKind::kPlanar16 ? 16 : 256;
  int bpl = (img.width * bits + 7) / 8;
  // An odd length grows by one: 17 pixels of 1 bit need 3 bytes and get 4.
  bpl += bpl & 1;  // even, as the format asks

  // Entries the palette lacks are written as black, so a short palette is never read past its end.
  auto colour = [&](int i) { return i < static_cast<int>(img.palette.size()) ? img.palette[i] : Rgb{}; };

  std::string out(kHeaderSize, '\0');
  out[0] = 0x0A;
  // header_palette sets the stored colours aside for version 3, so the version written here
  // matters for reading them back.
  out[1] = 5;
  out[2] = 1;
  out[3] = static_cast<char>(bits);
  // The window starts at 0, 0 and names the last column and row, hence one less than the size.
  put16(out, 8, img.width - 1);
  put16(out, 10, img.height - 1);
  put16(out, 12, img.width);
  put16(out, 14, img.height);
  for (int i = 0; i < 16; ++i) {
    const Rgb c = colour(i);
    out[16 + 3 * i] = static_cast<char>(c.r);
    out[17 + 3 * i] = static_cast<char>(c.g);
    out[18 + 3 * i] = static_cast<char>(c.b);
  }
  out[65] = static_cast<char>(planes);
  put16(out, 66, bpl);
  put16(out, 68, 1);

  // Works as a bit mask since the colour counts are powers of two. An index too large wraps: 17 in
  // a 16-colour picture becomes 1.
  const int mask = colours - 1;
  std::vector<std::uint8_t> plane(bpl);
  for (int y = 0; y < img.height; ++y) {
    for (int p = 0; p < planes; ++p) {
      // Bits are only ever set below, so the previous plane must be cleared first; this also
      // leaves the filler at the end as zeros.
      std::fill(plane.begin(), plane.end(), 0);
      for (int x = 0; x < img.width; ++x) {
        const int idx = img.at(x, y) & mask;
        // With 8 bits the index is the byte itself. Otherwise plane p takes bit p of the index:
        // index 13 sets its pixel in planes 0, 2 and 3, matching how the painter puts it together.
        if (bits == 8) plane[x] = static_cast<std::uint8_t>(idx);
        else if ((idx >> p) & 1) plane[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
      }
      // Coding each plane by itself ends every run at the plane's edge, and so at the line's edge,
      // as decoding requires.
      encode_run(out, plane);
    }
  }
  // All 256 entries are written even for a smaller palette, because the decoder finds the marker
  // by counting 769 bytes back from the end.
  if (kind == PcxKind::kIndexed256) {
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      const Rgb c = colour(i);
      out.push_back(static_cast<char>(c.r));
      out.push_back(static_cast<char>(c.g));
      out.push_back(static_cast<char>(c.b));
    }
  }
  return out;
}

}  // namespace zp
