// The run time's screen: writing at a position, clearing regions, frames,
// the current colours, console (sequential) output with scrolling, the
// cursor, and saving and restoring the whole screen. Everything is clipped
// to the 25 x 80 cells; nothing is ever written outside them. Texts are CP437
// bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/cells.h"
#include "platform/display.h"
#include "runtime/values/colour.h"

namespace zp {

// Frame characters in the order top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left.
inline constexpr std::string_view kFrameSingle = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view kFrameDouble = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

struct SavedScreen {
  Cells cells;
  CursorState cursor;
};

class Console {
 public:
  explicit Console(Display& display) : display_(display) {}

  Cells& cells() { return cells_; }
  const Cells& cells() const { return cells_; }
  Display& display() { return display_; }

  // Colours.
  ColourSet& colours() { return colours_; }
  void set_colour(std::string_view list) { colours_.set(list); }
  // The colour list now in force, as SETCOLOR() gives it.
  const std::string& colour() const { return colours_.text; }
  std::uint8_t standard() const { return colours_.standard; }
  std::uint8_t enhanced() const { return colours_.enhanced; }

  // Write text at a position in the standard colour (or the given
  // attribute); the cursor ends after the text. Text past column 79 is cut.
  void say(int row, int col, std::string_view text);
  void say(int row, int col, std::string_view text, std::uint8_t attr);
  // Put a single byte with an attribute, clipped.
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);

  // Clear the whole screen in the standard colour; cursor to 0,0. Runs the
  // clear hook (pending input fields are discarded by every clear).
  void clear();
  // Blank the rectangle (inclusive) in the standard colour; cursor to its top left.
  void clear_region(int top, int left, int bottom, int right);
  // A frame of the eight characters (kFrameSingle order), optionally filled.
  // A frame whose top and bottom are one row draws a horizontal line of its
  // top edge character; one whose left and right are one column, a vertical
  // line of its left edge character.
  void frame(int top, int left, int bottom, int right, std::string_view chars,
             std::uint8_t attr, int fill = -1);
  void frame(int top, int left, int bottom, int right, std::string_view chars) {
    frame(top, left, bottom, right, chars, standard());
  }

  // Console output. qout starts a new line (scrolling at the bottom) and
  // writes the text; qqout writes at the cursor. Both wrap at column 80 and
  // scroll the screen up from row 24.
  void qout(std::string_view text = {});
  void qqout(std::string_view text);
  void set_pos(int row, int col);
  int row() const { return cursor_.row; }
  int col() const { return cursor_.col; }

  void cursor_on(bool on) { cursor_.visible = on; }
  bool cursor_visible() const { return cursor_.visible; }
  const CursorState& cursor() const { return cursor_; }

  SavedScreen save() const { return {cells_, cursor_}; }
  // Puts the cells back; the cursor position comes back, its visibility does not.
  void restore(const SavedScreen& saved);

  // Show the cells on the display.
  void refresh() { display_.present(cells_, cursor_); }

  void set_clear_hook(std::function<void()> hook) { clear_hook_ = std::move(hook); }

 private:
  void newline();
  void put_char_at_cursor(std::uint8_t ch);

  Display& display_;
  Cells cells_;
  CursorState cursor_;
  bool wrap_pending_ = false;  // console output reached column 79
  ColourSet colours_;
  std::function<void()> clear_hook_;
};

}  // namespace zp
