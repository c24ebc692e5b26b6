// Saved windows: rectangles of the screen's cells kept under a handle so that
// they can be put back (C_WRESTORE), moved with what they show (C_WMOVE) or
// written into (C_WSAY). Coordinates are absolute (row, column) screen
// positions except in C_WSAY, which counts from the window's top-left cell.
//
// The table of saved windows is a WindowStore that the program context owns
// (one per station; there is no global table) and passes to these routines
// next to the run time. Handles are positive numbers, each naming one record
// until it is released; 0 means that the window could not be saved. A
// handle that is unknown or already released makes every routine do nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/cells.h"
#include "runtime/runtime.h"
#include "ui/arg.h"
#include "ui/rect.h"

namespace zp {

// The cells of a rectangle, row by row, left to right. Cells of the
// rectangle that lie off the screen read as blanks and are never written.
std::vector<Cell> read_rect(const Cells& screen, const Rect& r);
void write_rect(Cells& screen, const Rect& r, const std::vector<Cell>& cells);

struct SavedWindow {
  Rect rect;
  std::vector<Cell> cells;  // rect.width() x rect.height(), row by row
};

class WindowStore {
 public:
  // The largest window kept, in cells: 64 KB of character and attribute
  // bytes. A larger or empty rectangle cannot be saved.
  static constexpr long kMaxCells = 32768;

  // Saves the rectangle's cells; the new handle, or 0 when it cannot be had.
  int save(const Cells& screen, const Rect& r);
  // The record of a handle; nullptr when the handle is unknown or released.
  const SavedWindow* find(int handle) const;
  void release(int handle) { windows_.erase(handle); }
  std::size_t size() const { return windows_.size(); }

 private:
  int next_handle();

  std::map<int, SavedWindow> windows_;
  int last_ = 0;
};

// Saves the rectangle (top, left, bottom, right); gives the handle, or 0.
int C_WSAVE(Runtime& rt, WindowStore& ws, int top, int left, int bottom, int right);

// Puts the saved cells back at their place; releases the record unless the
// release flag is passed as logical false.
void C_WRESTORE(Runtime& rt, WindowStore& ws, int handle, const Arg& release = {});

// Moves the window to a new top-left corner, taking what it shows along and
// putting back what it covered. Gives the new handle (which holds what now
// lies under the window), or 0 when the handle is unknown or nothing could
// be saved. A new top or left that is not a number keeps the old one.
int C_WMOVE(Runtime& rt, WindowStore& ws, int handle, const Arg& new_top, const Arg& new_left);

// Writes text into the window: row and column count from its top-left cell
// (a text instead of a number means the middle row, or a centred column),
// wrapping at the right edge to the same column of the next row and
// dropping what does not fit above the bottom row. A colour (string or
// number; 0 or none keeps the cells' attributes) is given to every cell
// written.
void C_WSAY(Runtime& rt, WindowStore& ws, int handle, const Arg& row, const Arg& col,
            std::string_view text, const Arg& colour = {});

}  // namespace zp
