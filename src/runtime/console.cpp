/*
 * Text goes into a buffer of cells in memory, and the terminal shows it only when refresh() hands
 * cells and cursor to the display. Positioned writes clip at the screen's edges, and those that
 * move the cursor clamp it to a real cell. Sequential output goes through put_char_at_cursor() and
 * newline(), which wrap and scroll. Both ways share one cursor and wrap_pending_, which remembers
 * that the last column has been filled but the line not yet ended.
 */
#include "runtime/console.h"

#include <algorithm>
#include <cstring>

namespace zp {

namespace {

// Every cell set to one value by copies of doubling size: a clear comes once
// a record in the service's pass, and a cell-by-cell loop of two-byte
// stores is most of its cost there.
void fill_cells(Cells& cells, Cell value) {
  Cell* const out = cells.cell.data();
  const std::size_t count = cells.cell.size();
  out[0] = value;
  // Each copy doubles the filled part and the last takes what is left: with 2000 cells, done runs
  // 1, 2, 4 up to 1024, then 976 more. Since n is never above done, source and target do not
  // overlap, as memcpy requires.
  for (std::size_t done = 1; done < count;) {
    const std::size_t n = std::min(done, count - done);
    std::memcpy(out + done, out, n * sizeof(Cell));
    done += n;
  }
}

}  // namespace

void Console::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (!Cells::on_screen(row, col)) return;
  cells_.at(row, col) = Cell{ch, attr};
}

void Console::say(int row, int col, std::string_view text) { say(row, col, text, standard()); }

void Console::say(int row, int col, std::string_view text, std::uint8_t attr) {
  const int c = col + static_cast<int>(text.size());
  // A row off the screen writes nothing, but the cursor still moves, clamped to the nearest row.
  if (row >= 0 && row < kRows) {
    // The part of the text that falls on the row, written in one run.
    const int from = std::max(col, 0), to = std::min(c, kCols);
    // Only columns from `from` up to `to` are touched, so text may start left of the screen:
    // "ABCDE" at column -2 gives from 0 and to 3, and shows "CDE". A start past the last column
    // leaves the loop empty.
    Cell* out = &cells_.at(row, 0);
    for (int k = from; k < to; ++k) out[k] = Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(k - col)]), attr};
  }
  wrap_pending_ = false;
  cursor_.row = std::clamp(row, 0, kRows - 1);
  cursor_.col = std::clamp(c, 0, kCols - 1);
}

void Console::clear() {
  fill_cells(cells_, Cell{' ', standard()});
  cursor_.row = 0;
  cursor_.col = 0;
  wrap_pending_ = false;
  // The hook runs last, when cells and cursor are already in their cleared state.
  if (clear_hook_) clear_hook_();
}

void Console::clear_region(int top, int left, int bottom, int right) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c)
      cells_.at(r, c) = Cell{' ', standard()};
  cursor_.row = std::clamp(top, 0, kRows - 1);
  cursor_.col = std::clamp(left, 0, kCols - 1);
}

void Console::frame(int top, int left, int bottom, int right, std::string_view chars,
                    std::uint8_t attr, int fill) {
  // The eight characters are read by index below, so a shorter string draws nothing.
  if (bottom < top || right < left || chars.size() < 8) return;
  auto ch = [&](int i) { return static_cast<std::uint8_t>(chars[i]); };
  // This test comes before the one for a single column, so a frame of one cell shows the top edge
  // character.
  if (top == bottom) {
    for (int c = left; c <= right; ++c) put(top, c, ch(1), attr);
    return;
  }
  if (left == right) {
    for (int r = top; r <= bottom; ++r) put(r, left, ch(7), attr);
    return;
  }
  put(top, left, ch(0), attr);
  put(top, right, ch(2), attr);
  put(bottom, right, ch(4), attr);
  put(bottom, left, ch(6), attr);
  // The edge loops leave out both ends, which keeps the corners drawn above. Each cell goes
  // through put(), so a frame partly off the screen shows the part that fits.
  for (int c = left + 1; c < right; ++c) {
    put(top, c, ch(1), attr);
    put(bottom, c, ch(5), attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, ch(7), attr);
    put(r, right, ch(3), attr);
    if (fill >= 0)
      for (int c = left + 1; c < right; ++c) put(r, c, static_cast<std::uint8_t>(fill), attr);
  }
}

void Console::newline() {
  wrap_pending_ = false;
  cursor_.col = 0;
  if (cursor_.row < kRows - 1) {
    ++cursor_.row;
    return;
  }
  // Scroll the whole screen up one row; the new bottom row is blank.
  std::copy(cells_.cell.begin() + kCols, cells_.cell.end(), cells_.cell.begin());
  for (int c = 0; c < kCols; ++c) cells_.at(kRows - 1, c) = Cell{' ', standard()};
}

void Console::put_char_at_cursor(std::uint8_t ch) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    // The wrap waits for a further character, so exactly 80 characters on the bottom row do not
    // scroll the screen.
    newline();
  }
  put(cursor_.row, cursor_.col, ch, standard());
  if (cursor_.col == kCols - 1)
    wrap_pending_ = true;  // the next character starts a new line
  else
    ++cursor_.col;
}

void Console::qout(std::string_view text) {
  // newline() also drops a pending wrap, so a row that was just filled is followed by one line
  // break, not two.
  newline();
  qqout(text);
}

void Console::qqout(std::string_view text) {
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch == '\r') {
      wrap_pending_ = false;
      cursor_.col = 0;
    } else if (ch == '\n') {
      newline();
    } else {
      put_char_at_cursor(ch);
    }
  }
}

void Console::set_pos(int row, int col) {
  wrap_pending_ = false;
  cursor_.row = std::clamp(row, 0, kRows - 1);
  cursor_.col = std::clamp(col, 0, kCols - 1);
}

void Console::restore(const SavedScreen& saved) {
  cells_ = saved.cells;
  cursor_.row = saved.cursor.row;
  cursor_.col = saved.cursor.col;
}

}  // namespace zp
