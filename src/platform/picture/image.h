// Images of the picture kit: an RGB image (what a decoded picture becomes
// and what the terminal display scales) and an indexed image with its palette
// (what the picture writer encodes). Pixels are stored row by row from the
// top, left to right; (x, y) is (column, row) of the picture, from 0.
#pragma once

#include <cstdint>
#include <vector>

namespace zp {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // width * height

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool empty() const { return width <= 0 || height <= 0; }
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;  // width * height palette indexes
  std::vector<Rgb> palette;         // up to 256 colours

  IndexedImage() = default;
  IndexedImage(int w, int h, std::vector<Rgb> pal)
      : width(w), height(h), index(static_cast<std::size_t>(w) * h, 0), palette(std::move(pal)) {}
  std::uint8_t& at(int x, int y) { return index[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return index[static_cast<std::size_t>(y) * width + x]; }
  // The picture in colours; an index past the palette shows black.
  RgbImage to_rgb() const;
};

// The sixteen colours of the PC's colour text and EGA modes, in their own
// order (black, blue, green, cyan, red, magenta, brown, light grey, then the
// bright ones): the default palette of a 16-colour picture.
const std::vector<Rgb>& ega_palette();

}  // namespace zp
