// Scaling a picture into half-block cells and writing it for a terminal;
// see picture_view.h.
#include "platform/picture/picture_view.h"

#include <algorithm>
#include <cstdint>

namespace zp {

namespace {

// The mean colour of the source pixels [x0, x1) x [y0, y1).
Rgb box_mean(const RgbImage& img, int x0, int x1, int y0, int y1) {
  std::uint64_t r = 0, g = 0, b = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb& p = img.at(x, y);
      r += p.r, g += p.g, b += p.b;
    }
  const std::uint64_t n = static_cast<std::uint64_t>(x1 - x0) * (y1 - y0);
  return {static_cast<std::uint8_t>((r + n / 2) / n), static_cast<std::uint8_t>((g + n / 2) / n),
          static_cast<std::uint8_t>((b + n / 2) / n)};
}

// The source span of target pixel t of n over a source of s pixels: at least
// one pixel, so a small picture is enlarged by repeating its pixels.
std::pair<int, int> span(int t, int n, int s) {
  const int lo = static_cast<int>(static_cast<long long>(t) * s / n);
  const int hi = static_cast<int>(static_cast<long long>(t + 1) * s / n);
  return {lo, std::max(hi, lo + 1)};
}

}  // namespace

PictureView::PictureView(const RgbImage& image, int rows, int cols)
    : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)),
      cells_(static_cast<std::size_t>(rows_) * cols_) {
  if (image.empty()) return;
  const int height = rows_ * 2;
  for (int row = 0; row < rows_; ++row) {
    const auto [u0, u1] = span(row * 2, height, image.height);
    const auto [l0, l1] = span(row * 2 + 1, height, image.height);
    for (int col = 0; col < cols_; ++col) {
      const auto [x0, x1] = span(col, cols_, image.width);
      cells_[static_cast<std::size_t>(row) * cols_ + col] = {box_mean(image, x0, x1, u0, u1),
                                                              box_mean(image, x0, x1, l0, l1)};
    }
  }
}

std::string PictureView::escape_output(TerminalColours depth, int top, int left) const {
  static constexpr const char* kUpperHalf = "\xE2\x96\x80";
  std::string out;
  out.reserve(static_cast<std::size_t>(rows_) * cols_ * 12);
  std::string fg, bg;  // the SGR colours in force, empty before the first
  for (int row = 0; row < rows_; ++row) {
    out += "\x1b[" + std::to_string(top + row + 1) + ";" + std::to_string(left + 1) + "H";
    for (int col = 0; col < cols_; ++col) {
      const HalfBlockCell& c = cell(row, col);
      std::string want_fg = sgr_colour(c.upper, false, depth);
      std::string want_bg = sgr_colour(c.lower, true, depth);
      std::string params;
      if (want_fg != fg) params = want_fg;
      if (want_bg != bg) params += (params.empty() ? "" : ";") + want_bg;
      if (!params.empty()) out += "\x1b[" + params + "m";
      fg = std::move(want_fg);
      bg = std::move(want_bg);
      out += kUpperHalf;
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace zp
