// The screen of a real terminal, drawn with ncursesw: the 25 x 80 cell
// buffer at the top left of the terminal (a larger terminal shows blank
// beyond it). A smaller terminal shows a request to enlarge it instead; the
// program goes on working on its cell buffer meanwhile (present returns at
// once, keeping the picture), the keyboard drops what is typed (main wires
// too_small() into the keys' drop filter), and once the terminal is large
// enough again the picture is drawn as it stands then.
//
// Characters: in a UTF-8 locale every CP437 byte is drawn as its Unicode
// glyph; otherwise box and block characters come from the terminal's line
// drawing set and the rest as ASCII stand-ins. Attributes: colour pairs on
// colour terminals (intensity as the bright colours where the terminal has
// 16, else bold; blink as blink), normal/bold/underline/reverse on
// monochrome ones (cell_style.h).
//
// Only cells that differ from the last presented picture are handed to the
// library; invalidate() makes the next present repaint everything. While an
// image of the picture kit covers the terminal, nothing is drawn.
#pragma once

#include <array>

#include "platform/display.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_session.h"

namespace zp {

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(TerminalSession& session);

  void present(const Cells& cells, const CursorState& cursor) override;
  // 3 when the terminal shows at least 8 colours, else 0.
  int adapter_class() const override { return adapter_class_; }

  // The next present repaints the whole terminal.
  void invalidate();
  // After a resize: takes the new size and draws the last picture again,
  // or shows the enlarge request while the terminal is too small.
  void handle_resize();
  // The enlarge request is on the screen instead of the picture.
  bool too_small() const { return too_small_; }
  // An image of the picture kit covers the whole terminal: until uncover(),
  // presents keep the cells without drawing any of them over it (the cells
  // changed just before the image, a menu's highlight and message, would
  // otherwise show through at the next key wait). uncover() makes the next
  // present repaint the whole text screen.
  void cover();
  void uncover();

  ColourDepth depth() const { return depth_; }

 private:
  void take_size();
  void show_enlarge_request(int rows, int cols);
  void draw_cell(int row, int col, const Cell& cell);
  void draw(const Cells& cells, const CursorState& cursor);

  TerminalSession& session_;
  ColourDepth depth_ = ColourDepth::mono;
  int adapter_class_ = 0;
  bool utf8_ = false;
  std::array<wchar_t, 256> glyphs_{};  // the character drawn for each byte (UTF-8 locale)
  Cells shown_;                        // the last presented picture
  CursorState shown_cursor_;
  bool have_shown_ = false;
  bool valid_ = false;  // the terminal shows shown_
  int cursor_visibility_ = -1;
  unsigned resizes_seen_ = 0;
  bool size_checked_ = false;
  bool too_small_ = false;
  bool covered_ = false;  // an image stands over the whole terminal
};

}  // namespace zp
