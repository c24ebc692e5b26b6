// TerminalDisplay: cells to ncursesw calls, the enlarge request, resizes.

#include "platform/terminal/terminal_display.h"

#include <curses.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/terminal/screen_extent.h"

namespace zp {
namespace {

constexpr const char* kEnlargeRequest = "The station needs a terminal of at least 80 x 25; please enlarge it.";

// Splits the text into lines of at most `width` characters at blanks.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    while (static_cast<int>(word.size()) > width) {  // a word longer than a line
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width)
      lines.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalSession& session) : session_(session) {
  session_.make_current();
  utf8_ = session_.utf8();
  if (has_colors() && start_color() == OK) {
    // Every cell names its colours; the terminal's own colours stay the
    // default. That also keeps the library from blanking the last row (to
    // give it default colours) when the terminal is given back.
    use_default_colors();
    adapter_class_ = COLORS >= 8 ? 3 : 0;
    depth_ = colour_depth(COLORS, COLOR_PAIRS);
  }
  if (depth_ == ColourDepth::eight) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (fg != 7 || bg != 7) init_pair(static_cast<short>(1 + bg * 8 + fg), static_cast<short>(fg), static_cast<short>(bg));
  } else if (depth_ == ColourDepth::sixteen) {
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(1 + bg * 16 + fg), static_cast<short>(fg), static_cast<short>(bg));
  }
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    wchar_t g = static_cast<wchar_t>(cp437_to_unicode(byte));
    // A glyph the terminal's font tables do not count as one column would
    // shift the rest of the row: use the ASCII stand-in instead.
    if (wcwidth(g) != 1) g = static_cast<wchar_t>(cp437_to_ascii(byte));
    glyphs_[b] = g;
  }
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
}

void TerminalDisplay::invalidate() {
  valid_ = false;
  session_.make_current();
  clearok(curscr, TRUE);
}

void TerminalDisplay::cover() { covered_ = true; }

void TerminalDisplay::uncover() {
  covered_ = false;
  invalidate();
}

void TerminalDisplay::take_size() {
  session_.make_current();
  session_.wait_for_resize(0);  // a signal noticed here needs no second look
  resizes_seen_ = session_.resize_count();
  size_checked_ = true;
  int rows = 0, cols = 0;
  session_.size(rows, cols);
  if (rows != LINES || cols != COLS) resize_term(rows, cols);
  session_.note_rows(rows);
  const bool was_small = too_small_;
  too_small_ = rows < kRows || cols < kCols;
  if (too_small_) {
    show_enlarge_request(rows, cols);
    return;
  }
  // What was typed while the request stood on the screen and has not been
  // read yet goes too: it was typed blind.
  if (was_small) session_.discard_input();
  erase();
  invalidate();
}

void TerminalDisplay::show_enlarge_request(int rows, int cols) {
  erase();
  attrset(A_NORMAL);
  std::vector<std::string> lines = wrap(kEnlargeRequest, cols);
  lines.push_back("");
  lines.push_back("It is now " + std::to_string(cols) + " x " + std::to_string(rows) + ".");
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i)
    mvaddnstr(i, 0, lines[i].c_str(), cols);
  curs_set(0);
  cursor_visibility_ = 0;
  refresh();
  valid_ = false;
  session_.note_last_row(static_cast<int>(lines.size()) - 1);
}

void TerminalDisplay::handle_resize() {
  if (session_.restored()) return;
  take_size();
  if (!too_small_ && !covered_ && have_shown_) draw(shown_, shown_cursor_);
}

void TerminalDisplay::present(const Cells& cells, const CursorState& cursor) {
  if (session_.restored()) return;  // the terminal has been given back
  session_.make_current();
  if (!size_checked_ || session_.resize_count() != resizes_seen_) take_size();
  if (too_small_ || covered_) {
    // The request or the image stays; the picture is kept for the redraw
    // once the terminal is large enough or the image gone, and the program
    // goes on.
    shown_ = cells;
    shown_cursor_ = cursor;
    have_shown_ = true;
    return;
  }
  draw(cells, cursor);
}

void TerminalDisplay::draw(const Cells& cells, const CursorState& cursor) {
  // A refresh that changes no cell and leaves the cursor where it stands
  // has nothing to send: the library is not asked to look.
  if (valid_ && have_shown_ && cursor == shown_cursor_ && cells == shown_) return;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (!valid_ || !(cells.at(r, c) == shown_.at(r, c))) draw_cell(r, c, cells.at(r, c));
  shown_ = cells;
  shown_cursor_ = cursor;
  have_shown_ = true;
  valid_ = true;
  const int visibility = cursor.visible ? 1 : 0;
  if (visibility != cursor_visibility_) {
    curs_set(visibility);
    cursor_visibility_ = visibility;
  }
  const int row = cursor.row < 0 ? 0 : (cursor.row >= kRows ? kRows - 1 : cursor.row);
  const int col = cursor.col < 0 ? 0 : (cursor.col >= kCols ? kCols - 1 : cursor.col);
  move(row, col);
  refresh();
  session_.note_last_row(last_output_row(cells, cursor, depth_));
}

void TerminalDisplay::draw_cell(int row, int col, const Cell& cell) {
  const CellStyle s = cell_style(cell.attr, depth_);
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.blink) a |= A_BLINK;
  if (s.underline) a |= A_UNDERLINE;
  if (s.reverse) a |= A_REVERSE;
  const auto pair = static_cast<short>(colour_pair(s, depth_));
  const std::uint8_t ch = s.blank ? ' ' : cell.ch;
  // Writing the last cell of the window cannot move the cursor on and so
  // reports an error, but the cell is written; the library draws the
  // terminal's bottom-right cell without scrolling.
  if (utf8_) {
    const wchar_t text[2] = {glyphs_[ch], L'\0'};
    cchar_t cc;
    setcchar(&cc, text, a, pair, nullptr);
    mvadd_wch(row, col, &cc);
  } else {
    const char key = cp437_line_drawing_key(ch);
    const chtype glyph = key ? NCURSES_ACS(key) : static_cast<chtype>(static_cast<unsigned char>(cp437_to_ascii(ch)));
    mvaddch(row, col, glyph | a | COLOR_PAIR(pair));
  }
}

}  // namespace zp
