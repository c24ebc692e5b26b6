// Saved windows and the routines that restore, move and write into them.
#include "ui/saved_windows.h"

#include <climits>
#include <new>

namespace zp {

namespace {
// Stands in for cells beyond the screen's edge, so that a partly hidden rectangle still yields
// height x width cells.
const Cell kOffScreen{' ', 0x07};

// The order is tested first because the sides are inclusive: a single cell has top equal to
// bottom, and a reversed rectangle must not reach the size product.
bool saveable(const Rect& r) {
  return r.bottom >= r.top && r.right >= r.left &&
         static_cast<long>(r.height()) * r.width() <= WindowStore::kMaxCells;
}
}  // namespace

std::vector<Cell> read_rect(const Cells& screen, const Rect& r) {
  std::vector<Cell> out;
  out.reserve(static_cast<std::size_t>(r.height()) * r.width());
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col)
      out.push_back(Cells::on_screen(row, col) ? screen.at(row, col) : kOffScreen);
  return out;
}

void write_rect(Cells& screen, const Rect& r, const std::vector<Cell>& cells) {
  // The index advances over off-screen cells too, keeping it in step with read_rect. For columns
  // -2 to 1, the first two cells of each row are skipped and the third lands in column 0.
  std::size_t i = 0;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col, ++i)
      if (i < cells.size() && Cells::on_screen(row, col)) screen.at(row, col) = cells[i];
}

int WindowStore::next_handle() {
  // Handles count up from 1; after the largest int they start again at 1,
  // skipping those still in use.
  do {
    // The limit is tested before adding, since going past INT_MAX would be signed overflow.
    last_ = last_ == INT_MAX ? 1 : last_ + 1;
  } while (windows_.count(last_) != 0);
  return last_;
}

int WindowStore::save(const Cells& screen, const Rect& r) {
  if (!saveable(r)) return 0;
  try {
    SavedWindow w{r, read_rect(screen, r)};
    const int handle = next_handle();
    windows_.emplace(handle, std::move(w));
    return handle;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

const SavedWindow* WindowStore::find(int handle) const {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

int C_WSAVE(Runtime& rt, WindowStore& ws, int top, int left, int bottom, int right) {
  return ws.save(rt.con.cells(), Rect{top, left, bottom, right});
}

void C_WRESTORE(Runtime& rt, WindowStore& ws, int handle, const Arg& release) {
  const SavedWindow* w = ws.find(handle);
  if (!w) return;
  // The cells are written before the release, which destroys the record w points to.
  write_rect(rt.con.cells(), w->rect, w->cells);
  if (!release.is_logical() || release.value().boolean()) ws.release(handle);
}

int C_WMOVE(Runtime& rt, WindowStore& ws, int handle, const Arg& new_top, const Arg& new_left) {
  const SavedWindow* w = ws.find(handle);
  if (!w) return 0;
  // A copy, because the corners are still needed after the record is released.
  const Rect from = w->rect;
  const int top = new_top.is_number() ? new_top.integer() : from.top;
  const int left = new_left.is_number() ? new_left.integer() : from.left;
  const Rect to{top, left, top + from.height() - 1, left + from.width() - 1};
  Cells& screen = rt.con.cells();
  std::vector<Cell> shown;
  try {
    shown = read_rect(screen, from);  // the window itself
  } catch (const std::bad_alloc&) {
    return 0;  // nothing changed; the old handle stays valid
  }
  // Must come before the save below: where the old and new places overlap, the new record would
  // otherwise keep the window's own cells as the background.
  write_rect(screen, from, w->cells);  // what it covered comes back
  ws.release(handle);
  const int moved = ws.save(screen, to);  // what it will cover
  write_rect(screen, to, shown);
  return moved;
}

void C_WSAY(Runtime& rt, WindowStore& ws, int handle, const Arg& row, const Arg& col,
            std::string_view text, const Arg& colour) {
  const SavedWindow* w = ws.find(handle);
  if (!w) return;
  const Rect& r = w->rect;
  const int length = static_cast<int>(text.size());

  int y = row.is_text() ? (r.top + r.bottom) / 2 : r.top + row.integer();
  if (y < r.top || y > r.bottom) y = r.top;
  // With columns 10 to 29 and five characters, 19 - 2 starts the text at column 17. A text too
  // wide to centre gives a start left of the window and falls back to the left edge.
  int x = col.is_text() ? (r.left + r.right) / 2 - (length - 1) / 2 : r.left + col.integer();
  if (x < r.left || x > r.right) x = r.left;

  const auto attr = colour_arg_attr(colour);
  const bool recolour = attr && *attr != 0;
  Cells& screen = rt.con.cells();
  const int start_col = x;
  for (char ch : text) {
    // Tested before a character is written, so a text ending exactly at the edge does not wrap. In
    // columns 10 to 14, "ABCDE" started at 12 puts "DE" at 12 on the next row.
    if (x > r.right) {  // at the right edge: the same column of the next row
      x = start_col;
      if (++y > r.bottom) break;
    }
    if (Cells::on_screen(y, x)) {
      Cell& cell = screen.at(y, x);
      cell.ch = static_cast<std::uint8_t>(ch);
      if (recolour) cell.attr = *attr;
    }
    ++x;
  }
}

}  // namespace zp
