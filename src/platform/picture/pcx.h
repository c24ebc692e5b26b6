// PCX pictures (ZULPAGER.DGP, DELPAGE.DGP): the decoder that turns a file's
// bytes into an RGB image, and the writer that the build uses to make the
// delivered pictures. Layout: a 128-byte header (0x0A, version, encoding 1,
// bits per pixel per plane, the window x/y min/max, resolution, a 16-colour
// palette, planes, bytes per line per plane, palette kind), then every scan
// line plane after plane, run-length coded; a 256-colour picture ends with
// 0x0C and a 768-byte palette.
//
// Kinds read: 1 bit in 1 plane (two colours), 1 bit in 4 planes (16
// colours), 8 bits in 1 plane (256 colours with the trailing palette) and 8
// bits in 3 planes (true colour). Every run is checked against the end of its
// scan line and the end of the data; a damaged or foreign file gives an error
// that says what is wrong, never a read past the data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/picture/image.h"

namespace zp {

struct PictureResult {
  RgbImage image;
  std::string error;  // empty when the picture was read
  bool ok() const { return error.empty(); }
};

// Pictures larger than this in either direction are refused as damaged.
inline constexpr int kMaxPictureSide = 8192;

// Decodes the bytes of a PCX file.
PictureResult decode_pcx(std::string_view bytes);
// Reads and decodes a PCX file; the error names the file.
PictureResult load_pcx(const std::string& path);

enum class PcxKind {
  kTwoColour,  // 1 bit, 1 plane: index 0 and 1 of the palette
  kPlanar16,   // 1 bit, 4 planes, palette in the header
  kIndexed256  // 8 bits, 1 plane, palette after the data
};

// Encodes an indexed image. The palette is written as far as the kind holds
// (2, 16 or 256 colours, missing ones black); indexes above the kind's range
// are cut to its bits.
std::string encode_pcx(const IndexedImage& image, PcxKind kind);

}  // namespace zp
