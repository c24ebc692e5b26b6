// Scaling a picture into half-block cells and writing it for a terminal;
// see picture_view.h.
#include "platform/picture/picture_view.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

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
  // A picture has far fewer colours than cells: each colour's SGR text is
  // found once. Colours are compared by that text, so two colours that come
  // out alike in the terminal's depth need no change between them.
  std::unordered_map<std::uint32_t, std::string> sgr_of;
  auto sgr = [&](Rgb c, bool background) -> const std::string& {
    const std::uint32_t key = (static_cast<std::uint32_t>(c.r) << 17) | (static_cast<std::uint32_t>(c.g) << 9) |
                              (static_cast<std::uint32_t>(c.b) << 1) | (background ? 1u : 0u);
    auto [it, fresh] = sgr_of.try_emplace(key);
    if (fresh) it->second = sgr_colour(c, background, depth);
    return it->second;
  };
  const std::string* fg = nullptr;  // the SGR colours in force, none before the first
  const std::string* bg = nullptr;
  for (int row = 0; row < rows_; ++row) {
    out += "\x1b[" + std::to_string(top + row + 1) + ";" + std::to_string(left + 1) + "H";
    for (int col = 0; col < cols_; ++col) {
      const HalfBlockCell& c = cell(row, col);
      const std::string& want_fg = sgr(c.upper, false);
      const std::string& want_bg = sgr(c.lower, true);
      const bool fg_changes = !fg || *fg != want_fg;
      const bool bg_changes = !bg || *bg != want_bg;
      if (fg_changes || bg_changes) {
        out += "\x1b[";
        if (fg_changes) out += want_fg;
        if (fg_changes && bg_changes) out += ';';
        if (bg_changes) out += want_bg;
        out += 'm';
      }
      fg = &want_fg;
      bg = &want_bg;
      out += kUpperHalf;
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace zp
