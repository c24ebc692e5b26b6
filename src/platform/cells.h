// The text screen's cell buffer: 25 rows (0-24) by 80 columns (0-79), each
// cell a CP437 character byte and an attribute byte (bits 0-2 foreground,
// bit 3 intensity, bits 4-6 background, bit 7 blink). Cell (row, column) is
// element row * 80 + column. This buffer is the truth; renderers only copy it
// to a terminal. All coordinates in the program are (row, column).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zp {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Cells {
  std::array<Cell, kRows * kCols> cell{};

  static bool on_screen(int row, int col) {
    return row >= 0 && row < kRows && col >= 0 && col < kCols;
  }
  Cell& at(int row, int col) { return cell[row * kCols + col]; }
  const Cell& at(int row, int col) const { return cell[row * kCols + col]; }

  // The characters of one row as CP437 bytes (80 of them).
  std::string row_text(int row) const {
    std::string s(kCols, ' ');
    for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(at(row, c).ch);
    return s;
  }
  friend bool operator==(const Cells&, const Cells&) = default;
};

}  // namespace zp
