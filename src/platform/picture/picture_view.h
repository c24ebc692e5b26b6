// A picture shown on a text terminal: the image is scaled to fill an area of
// character cells (80 x 25 for a full-screen picture), two pixels per cell,
// and each cell is drawn as the upper half block U+2580 with the upper pixel
// as foreground and the lower one as background. Scaling averages the source
// pixels that fall into each cell half, so a large picture keeps its shapes.
//
// This class only produces the bytes to write; it never touches the
// terminal. Whoever owns the terminal writes them for "graphics mode on",
// and for "graphics mode off" repaints the text screen from the cell buffer,
// which the picture never changed.
//
// Floor: the platform's picture side (PCX decoding, scaling to cells, the
// nearest terminal colours); it may include the platform's interfaces only.
#pragma once

#include <string>
#include <vector>

#include "platform/cells.h"
#include "platform/picture/image.h"
#include "platform/picture/terminal_colours.h"

namespace zp {

struct HalfBlockCell {
  Rgb upper;
  Rgb lower;
  friend bool operator==(const HalfBlockCell&, const HalfBlockCell&) = default;
};

class PictureView {
 public:
  // The picture scaled to `rows` x `cols` cells (at least one of each). An
  // empty image gives black cells.
  explicit PictureView(const RgbImage& image, int rows = kRows, int cols = kCols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const HalfBlockCell& cell(int row, int col) const {
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
  }

  // The terminal bytes that draw the picture with its top-left cell at
  // screen row `top`, column `left` (from 0): cursor positions, colour
  // changes only where the colour changes, the half blocks in UTF-8, and an
  // attribute reset at the end. Depths with 8 or 16 colours get the nearest
  // of those colours.
  std::string escape_output(TerminalColours depth, int top = 0, int left = 0) const;

 private:
  int rows_;
  int cols_;
  std::vector<HalfBlockCell> cells_;
};

}  // namespace zp
