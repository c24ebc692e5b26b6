// Native cell routines on the console's cell buffer.
#include "ui/cell_routines.h"

#include <algorithm>

#include "platform/keys.h"

namespace zp {

void C_SETATTR(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
               const Arg& colour) {
  if (!top.passed() || !left.passed() || !bottom.passed() || !right.passed() ||
      !colour.passed() || !top.is_number() || !left.is_number())
    return;
  const auto attr = colour_arg_attr(colour);
  if (!attr) return;
  const int t = top.integer(), l = left.integer();
  const int b = bottom.is_number() ? bottom.integer() : t;
  const int r = right.is_number() ? right.integer() : l;
  Cells& cells = rt.con.cells();
  for (int row = std::max(t, 0); row <= std::min(b, kRows - 1); ++row)
    for (int col = std::max(l, 0); col <= std::min(r, kCols - 1); ++col)
      cells.at(row, col).attr = *attr;
}

namespace {

// The character a line cell becomes, given what it holds and whether the
// line has started; `started` is set once a horizontal line is met.
std::uint8_t vline_cell(std::uint8_t ch, bool single, bool& started) {
  switch (ch) {
    case 205: case 206: case 216: {  // double horizontal, or a crossing on it
      const std::uint8_t j = started ? (single ? 216 : 206) : (single ? 209 : 203);
      started = true;
      return j;
    }
    case 196: case 197: case 215: {  // single horizontal, or a crossing on it
      const std::uint8_t j = started ? (single ? 197 : 215) : (single ? 194 : 210);
      started = true;
      return j;
    }
    default: return started ? (single ? 179 : 186) : ch;
  }
}

// The character the line's last cell becomes: the horizontal line it ends
// on gets a junction; anything else stays.
std::uint8_t vline_end(std::uint8_t ch, bool single) {
  if (ch == 205) return single ? 207 : 202;
  if (ch == 196) return single ? 193 : 208;
  return ch;
}

}  // namespace

int C_VLINE(Runtime& rt, const Arg& column, const Arg& top, const Arg& bottom, const Arg& type) {
  if (!column.is_number()) return -1;
  const int col = column.integer();
  const int t = top.is_number() ? top.integer() : 0;
  const int b = bottom.is_number() ? bottom.integer() : kRows - 1;
  const bool single = !type.is_number() || type.integer() == 1;
  if (col < 0 || col >= kCols) return 0;
  Cells& cells = rt.con.cells();
  int last = b;
  if (t < b) {
    bool started = false;
    for (int row = t; row < b; ++row) {
      if (!Cells::on_screen(row, col)) continue;
      Cell& cell = cells.at(row, col);
      cell.ch = vline_cell(cell.ch, single, started);
    }
  } else {
    last = t;
  }
  if (Cells::on_screen(last, col)) {
    Cell& cell = cells.at(last, col);
    cell.ch = vline_end(cell.ch, single);
  }
  return 0;
}

int C_GETVIDEO(Runtime& rt) { return rt.con.display().adapter_class(); }

void C_SETMODE(Runtime& rt, const Arg& mode) {
  const int m = mode.is_number() ? mode.integer() : 0;
  const bool text_mode = (m >= 0 && m <= 3) || m == 7;
  if (!text_mode) return;
  for (Cell& cell : rt.con.cells().cell) cell = Cell{' ', 0x07};
  rt.con.set_pos(0, 0);
  rt.con.cursor_on(true);
}

std::string C_BTOZ(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), ' ', '0');
  return out;
}

int C_ALT(std::string_view text) {
  if (text.empty()) return 0;
  char c = text[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? key::alt(c) : 0;
}

}  // namespace zp
