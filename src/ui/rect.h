// A rectangle of screen cells, inclusive, in (row, column) order.
#pragma once

namespace zp {

struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace zp
