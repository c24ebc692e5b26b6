// Drawing on the unit grid; see canvas.h.
#include "canvas.h"

#include <algorithm>

namespace zp::gen {

// The image is sized in pixels, units times unit size; background is a palette index.
Canvas::Canvas(int units_w, int units_h, int unit_w, int unit_h, std::vector<Rgb> palette,
               std::uint8_t background)
    : unit_w_(unit_w), unit_h_(unit_h), img_(units_w * unit_w, units_h * unit_h, std::move(palette)) {
  std::fill(img_.index.begin(), img_.index.end(), background);
}

// Takes half-open pixel bounds, so x1 and y1 stay unpainted. Clipping first lets callers pass
// shapes partly or wholly off the image; the latter leave the loops empty.
void Canvas::fill_px(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, img_.width), y1 = std::min(y1, img_.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) img_.at(x, y) = colour;
}

void Canvas::fill(int x, int y, int w, int h, std::uint8_t colour) {
  fill_px(x * unit_w_, y * unit_h_, (x + w) * unit_w_, (y + h) * unit_h_, colour);
}

// The position and size are in units but radius is in pixels, so corners stay circular when units
// are not square.
void Canvas::rounded(int x, int y, int w, int h, int radius, std::uint8_t colour) {
  const int x0 = x * unit_w_, y0 = y * unit_h_, x1 = (x + w) * unit_w_, y1 = (y + h) * unit_h_;
  for (int py = std::max(y0, 0); py < std::min(y1, img_.height); ++py)
    for (int px = std::max(x0, 0); px < std::min(x1, img_.width); ++px) {
      // Distance into the corner square, from the centre of the corner's circle.
      const int dx = px < x0 + radius ? x0 + radius - px : px >= x1 - radius ? px - (x1 - radius - 1) : 0;
      const int dy = py < y0 + radius ? y0 + radius - py : py >= y1 - radius ? py - (y1 - radius - 1) : 0;
      // Outside the corners dx or dy is 0. With radius 3, the corner pixel has 9 + 9 > 9 and is
      // skipped, while an edge pixel with dy 0 has 9 and is painted.
      if (dx * dx + dy * dy <= radius * radius) img_.at(px, py) = colour;
    }
}

void Canvas::frame(int x, int y, int w, int h, std::uint8_t colour) {
  fill(x, y, w, 1, colour);
  fill(x, y + h - 1, w, 1, colour);
  fill(x, y, 1, h, colour);
  fill(x + w - 1, y, 1, h, colour);
}

void Canvas::glyph(int x, int y, const Glyph& g, int scale, std::uint8_t colour) {
  for (int gy = 0; gy < g.height; ++gy)
    for (int gx = 0; gx < g.width; ++gx)
      if (g.ink(gx, gy)) fill(x + gx * scale, y + gy * scale, scale, scale, colour);
}

// Counts no gap after the last letter: three letters at scale 2, gap 1 give 30 + 2 = 32 units. The
// empty case returns early because size() - 1 would wrap.
int Canvas::text_width(std::string_view s, int scale, int gap) {
  if (s.empty()) return 0;
  return static_cast<int>(s.size()) * 5 * scale + static_cast<int>(s.size() - 1) * gap;
}

void Canvas::text(int x, int y, std::string_view s, int scale, int gap, std::uint8_t colour,
                  int shadow) {
  const int step = 5 * scale + gap;
  // A negative shadow means none. All shadows go down before any letter, so none covers a
  // neighbouring letter.
  if (shadow >= 0) {
    for (std::size_t i = 0; i < s.size(); ++i)
      glyph(x + static_cast<int>(i) * step + 1, y + 1, glyph5x7(s[i]), scale,
            static_cast<std::uint8_t>(shadow));
  }
  for (std::size_t i = 0; i < s.size(); ++i)
    glyph(x + static_cast<int>(i) * step, y, glyph5x7(s[i]), scale, colour);
}

// A step of 4 units leaves one blank column between the 3-wide digits.
void Canvas::digits(int x, int y, std::string_view s, std::uint8_t colour) {
  for (std::size_t i = 0; i < s.size(); ++i) glyph(x + static_cast<int>(i) * 4, y, glyph3x5(s[i]), 1, colour);
}

}  // namespace zp::gen
