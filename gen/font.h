// Bitmap fonts for the pictures that the build draws: a 5 x 7 font of the
// upper-case letters, digits and a few signs, for the large lettering, and a
// 3 x 5 font of digits for the pager's little display.
#pragma once

#include <string_view>

namespace zp::gen {

struct Glyph {
  int width = 0;
  int height = 0;
  const char* rows = nullptr;  // height rows of width characters, '#' = ink
  bool ink(int x, int y) const { return rows[y * width + x] == '#'; }
};

// The 5 x 7 glyph of `c` (letters without regard to case); nothing (width
// 0) for a character the font lacks.
Glyph glyph5x7(char c);
// The 3 x 5 glyph of a digit, '-' or '*'.
Glyph glyph3x5(char c);

}  // namespace zp::gen
