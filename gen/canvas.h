// A drawing surface for the delivered pictures. Shapes are placed on a
// coarse grid whose cells are the half-character cells of an 80 x 25 text
// screen (80 x 50 grid units), each unit a block of pixels of the picture
// (8 x 7 for 640 x 350). Drawing on the grid keeps the lettering crisp when
// the picture is shown with half blocks on a terminal, while the corners of
// rounded shapes are cut in pixels for the full-size picture.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "font.h"
#include "platform/picture/image.h"

namespace zp::gen {

class Canvas {
 public:
  // A canvas of `units_w` x `units_h` units of `unit_w` x `unit_h` pixels,
  // filled with palette colour `background`.
  Canvas(int units_w, int units_h, int unit_w, int unit_h, std::vector<Rgb> palette,
         std::uint8_t background);

  // A rectangle of units; parts off the canvas are cut.
  void fill(int x, int y, int w, int h, std::uint8_t colour);
  // The same rectangle with its corners rounded by `radius` pixels.
  void rounded(int x, int y, int w, int h, int radius, std::uint8_t colour);
  // A one-unit frame around the rectangle's edge.
  void frame(int x, int y, int w, int h, std::uint8_t colour);

  // Text in the 5 x 7 font, each font dot `scale` x `scale` units, glyphs
  // `gap` units apart; with a shadow colour, a shadow one unit down and right.
  void text(int x, int y, std::string_view s, int scale, int gap, std::uint8_t colour,
            int shadow = -1);
  // Digits in the 3 x 5 font, one unit a dot, glyphs one unit apart.
  void digits(int x, int y, std::string_view s, std::uint8_t colour);
  // The width in units of text drawn with `text`.
  static int text_width(std::string_view s, int scale, int gap);

  const IndexedImage& image() const { return img_; }

 private:
  void glyph(int x, int y, const Glyph& g, int scale, std::uint8_t colour);
  void fill_px(int x0, int y0, int x1, int y1, std::uint8_t colour);

  int unit_w_;
  int unit_h_;
  IndexedImage img_;
};

}  // namespace zp::gen
