// The text editor over a screen region. The view is a window of the region's
// rows and columns over the lines (tabs expanded to stops of four); it moves
// down and sideways only as far as needed to keep the cursor inside, and
// long lines are never wrapped. The cursor stands on a byte of its line (or
// just past the end); moving up and down keeps the display column it had.
// Typing inserts (Ins switches to overwriting and back). Each key costs
// the length of the cursor's line and the rows shown, never the whole text.
#include "runtime/widgets/editor.h"

#include <algorithm>

#include "platform/keys.h"
#include "runtime/values/text_lines.h"

namespace zp {

namespace {

// The control-key codes of the cursor pad with Ctrl held.
constexpr int kCtrlHome = 29;
constexpr int kCtrlPgUp = 31;
constexpr int kCtrlPgDn = 30;

class Editor {
 public:
  Editor(Runtime& rt, std::string_view text, int top, int left, int rows, int cols, bool editable)
      : rt_(rt), doc_(text), top_(top), left_(left), rows_(rows), cols_(cols), editable_(editable) {}

  // Runs until Ctrl+W (true) or Esc (false).
  bool run() {
    for (;;) {
      draw();
      const int key = rt_.wait_key();
      if (key == key::kEsc) return false;
      if (key == key::kCtrlW) return true;
      if (!move(key) && editable_) edit(key);
    }
  }

  bool changed() const { return changed_; }
  std::string text() const { return doc_.joined(); }

 private:
  const std::string& current() const { return doc_.line(line_); }
  int length() const { return static_cast<int>(current().size()); }
  void remember_column() { want_col_ = display_column(current(), index_); }
  void to_wanted_column() { index_ = index_at_column(current(), want_col_); }

  // Cursor movement; false when the key is not one.
  bool move(int key) {
    const int last = doc_.count() - 1;
    switch (key) {
      case key::kUp:
        if (line_ > 0) --line_;
        to_wanted_column();
        return true;
      case key::kDown:
        if (line_ < last) ++line_;
        to_wanted_column();
        return true;
      case key::kLeft:
        if (index_ > 0) {
          --index_;
        } else if (line_ > 0) {
          --line_;
          index_ = length();
        }
        remember_column();
        return true;
      case key::kRight:
        if (index_ < length()) {
          ++index_;
        } else if (line_ < last) {
          ++line_;
          index_ = 0;
        }
        remember_column();
        return true;
      case key::kHome: index_ = 0; remember_column(); return true;
      case key::kEnd: index_ = length(); remember_column(); return true;
      case key::kPgUp:
        line_ = std::max(line_ - rows_, 0);
        first_line_ = std::max(first_line_ - rows_, 0);
        to_wanted_column();
        return true;
      case key::kPgDn:
        line_ = std::min(line_ + rows_, last);
        first_line_ = std::min(first_line_ + rows_, std::max(0, doc_.count() - rows_));
        to_wanted_column();
        return true;
      case kCtrlHome:
      case kCtrlPgUp:
        line_ = 0;
        index_ = 0;
        remember_column();
        return true;
      case kCtrlPgDn:
        line_ = last;
        index_ = length();
        remember_column();
        return true;
      case key::kEnter:
        if (editable_) return false;
        if (line_ < last) ++line_;
        index_ = 0;
        remember_column();
        return true;
      default: return false;
    }
  }

  void edit(int key) {
    switch (key) {
      case key::kEnter:
        doc_.split(line_, index_);
        ++line_;
        index_ = 0;
        break;
      case key::kBackspace:
        if (index_ > 0) {
          doc_.line(line_).erase(--index_, 1);
        } else if (line_ > 0) {
          index_ = static_cast<int>(doc_.line(line_ - 1).size());
          doc_.join_next(--line_);
        } else {
          return;
        }
        break;
      case key::kDel:
        if (index_ < length()) doc_.line(line_).erase(index_, 1);
        else if (line_ + 1 < doc_.count()) doc_.join_next(line_);
        else return;
        break;
      case key::kIns: insert_ = !insert_; return;
      default: {
        if (key != key::kTab && (key < 32 || key > 255)) return;
        const char c = static_cast<char>(key);
        std::string& l = doc_.line(line_);
        if (insert_ || index_ >= length()) l.insert(l.begin() + index_, c);
        else l[index_] = c;
        ++index_;
        break;
      }
    }
    changed_ = true;
    remember_column();
  }

  void draw() {
    const int col = display_column(current(), index_);
    if (line_ < first_line_) first_line_ = line_;
    if (line_ >= first_line_ + rows_) first_line_ = line_ - rows_ + 1;
    // Scrolling back shows half a window to the left of the cursor, so the
    // start of a line is seen whole again.
    if (col < first_col_) first_col_ = std::max(0, col - cols_ / 2);
    if (col >= first_col_ + cols_) first_col_ = col - cols_ + 1;
    for (int r = 0; r < rows_; ++r) {
      const int n = first_line_ + r;
      std::string shown(cols_, ' ');
      if (n < doc_.count()) visible_part(doc_.line(n), shown);
      rt_.con.say(top_ + r, left_, shown);
    }
    rt_.con.set_pos(top_ + line_ - first_line_, left_ + col - first_col_);
  }

  // The part of a line that falls into the window's columns.
  void visible_part(const std::string& l, std::string& shown) const {
    const int end = first_col_ + cols_;
    int col = 0;
    for (std::size_t i = 0; i < l.size() && col < end; ++i) {
      const int next = l[i] == '\t' ? (col / kTabStop + 1) * kTabStop : col + 1;
      const char c = l[i] == '\t' ? ' ' : l[i];
      for (int x = col; x < next && x < end; ++x)
        if (x >= first_col_) shown[x - first_col_] = c;
      col = next;
    }
  }

  Runtime& rt_;
  TextLines doc_;
  int top_, left_, rows_, cols_;
  bool editable_;
  int line_ = 0;
  int index_ = 0;
  int want_col_ = 0;
  int first_line_ = 0;
  int first_col_ = 0;
  bool insert_ = true;
  bool changed_ = false;
};

}  // namespace

EditResult edit_text(Runtime& rt, const std::string& text, int top, int left, int bottom,
                     int right, bool editable) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kCols - 1);
  if (bottom < top || right < left) return {text, false};

  const bool cursor_was = rt.con.cursor_visible();
  rt.con.cursor_on(true);
  Editor editor(rt, text, top, left, bottom - top + 1, right - left + 1, editable);
  const bool saved = editor.run();
  rt.con.cursor_on(cursor_was);
  if (!saved || !editable || !editor.changed()) return {text, saved};
  return {editor.text(), true};
}

}  // namespace zp
