// Input forms: the pending fields of a Form and the READ that edits them.
//
// A READ visits the fields one at a time. While a field is active its edit
// text is shown in the enhanced colour with the cursor at the edit position;
// every key comes through Runtime::wait_key with the field's name, so hot
// keys run in the middle of a field. A field is left by Enter, Up, Down,
// PgUp, PgDn, Ctrl+W, by typing past its end (outside confirm mode), or by
// Esc (only while the escape setting is on). Every way out but Esc first
// checks the field: an impossible date shows "Invalid Date" and keeps the
// cursor in the field, so does a false acceptance condition; a field that
// passes is written back only when its edit text was changed, and is shown
// again in the unselected colour. Enter past the last field ends the READ,
// Up on the first and Down on the last stay where they are; PgUp, PgDn and
// Ctrl+W end it from any field; Esc ends it without writing the active one.
//
// The READ takes the pending fields for itself when it starts, so a clear
// of the screen inside a hot-key handler empties the pending list without
// tearing the running READ apart.
#include "runtime/widgets/form.h"

#include <algorithm>
#include <vector>

#include "platform/keys.h"
#include "runtime/widgets/field_picture.h"

namespace zp {

namespace {

constexpr char kMaskChar = '*';

// A short message at the right end of row 0, put back after the next key.
class Notice {
 public:
  void show(Console& con, std::string_view text) {
    restore(con);
    col_ = kCols - static_cast<int>(text.size());
    for (int i = 0; i < static_cast<int>(text.size()); ++i) saved_.push_back(con.cells().at(0, col_ + i));
    con.say(0, col_, text);
  }
  void restore(Console& con) {
    for (std::size_t i = 0; i < saved_.size(); ++i)
      con.put(0, col_ + static_cast<int>(i), saved_[i].ch, saved_[i].attr);
    saved_.clear();
  }

 private:
  int col_ = 0;
  std::vector<Cell> saved_;
};

// The edit state of one field while it is shown or active: its layout, the
// edit text, which positions hold a character (for the mask), the cursor
// position (width() once a full field was typed past its end) and the
// first column shown of a scrolling field.
class FieldEditor {
 public:
  enum class Step { None, Edited, Full };

  FieldEditor(Runtime& rt, const Field& f)
      : rt_(rt),
        field_(f),
        original_(f.get ? f.get() : Value()),
        layout_(original_, parse_picture(f.picture), rt.set.century),
        text_(layout_.text_of(original_)),
        initial_(text_),
        filled_(text_.size()) {
    for (std::size_t i = 0; i < text_.size(); ++i) filled_[i] = text_[i] != ' ';
    pos_ = first();
  }

  bool changed() const { return text_ != initial_; }

  void show(std::uint8_t attr, bool place_cursor) {
    const int shown = layout_.shown_width();
    const int anchor = std::min(pos_, layout_.width() - 1);
    if (anchor < offset_) offset_ = std::max(anchor, 0);
    if (anchor >= offset_ + shown) offset_ = anchor - shown + 1;
    std::string out;
    for (int i = offset_; i < offset_ + shown && i < layout_.width(); ++i) {
      char c = text_[i];
      if (field_.masked && layout_.editable(i) && filled_[i]) c = kMaskChar;
      out += c;
    }
    rt_.con.say(field_.row, field_.col, out, attr);
    if (place_cursor) rt_.con.set_pos(field_.row, field_.col + pos_ - offset_);
  }

  Step edit(int key, bool& insert) {
    const bool fresh = fresh_;
    fresh_ = false;
    switch (key) {
      case key::kLeft: move_to(previous(pos_)); return Step::None;
      case key::kRight: move_to(next(pos_)); return Step::None;
      case key::kHome: pos_ = first(); return Step::None;
      case key::kEnd: pos_ = end_position(); return Step::None;
      case key::kIns: insert = !insert; return Step::None;
      case key::kBackspace: {
        const int p = previous(pos_);
        if (p < 0) return Step::None;
        delete_at(p);
        pos_ = p;
        return Step::Edited;
      }
      case key::kDel:
        if (!layout_.editable(pos_)) return Step::None;
        delete_at(pos_);
        return Step::Edited;
      case key::kCtrlY: clear_from(pos_); return Step::Edited;
      case key::kCtrlU:
        clear_from(0);
        pos_ = first();
        return Step::Edited;
      default: break;
    }
    if (key < 32 || key > 255) return Step::None;
    return type(static_cast<unsigned char>(key), insert, fresh);
  }

  // Checks the field for leaving it and writes it back when it was changed;
  // false keeps the cursor in the field.
  bool leave(Notice& notice, bool& written) {
    Value v = original_;
    if (changed()) {
      bool ok = true;
      v = layout_.value_of(text_, original_, ok);
      if (!ok) {
        notice.show(rt_.con, "Invalid Date");
        pos_ = first();
        return false;
      }
    }
    if (field_.valid && !field_.valid(v)) {
      pos_ = first();
      return false;
    }
    if (changed()) {
      if (field_.put) field_.put(v);
      written = true;
    }
    return true;
  }

  // Shows the field as it now stands in its variable (a masked field keeps
  // its masked edit text, so no typed character is ever shown).
  void show_stored(std::uint8_t attr) {
    if (field_.masked) {
      offset_ = 0;
      show(attr, false);
      return;
    }
    FieldEditor(rt_, field_).show(attr, false);
  }

  void show_original(std::uint8_t attr) {
    text_ = initial_;
    for (std::size_t i = 0; i < text_.size(); ++i) filled_[i] = text_[i] != ' ';
    offset_ = 0;
    show(attr, false);
  }

 private:
  int first() const { return std::max(layout_.first_editable(), 0); }
  int previous(int p) const {
    for (int i = std::min(p, layout_.width()) - 1; i >= 0; --i)
      if (layout_.editable(i)) return i;
    return -1;
  }
  int next(int p) const {
    for (int i = p + 1; i < layout_.width(); ++i)
      if (layout_.editable(i)) return i;
    return -1;
  }
  void move_to(int p) {
    if (p >= 0) pos_ = p;
  }
  // After the last character typed, or the last position when that is full.
  int end_position() const {
    int last_filled = -1;
    for (int i = 0; i < layout_.width(); ++i)
      if (layout_.editable(i) && text_[i] != ' ') last_filled = i;
    if (last_filled < 0) return first();
    const int n = next(last_filled);
    return n < 0 ? last_filled : n;
  }
  // One past the last position of the run of input positions that holds p;
  // insert and delete shift only within it, so fixed characters stay put.
  int run_end(int p) const {
    while (p < layout_.width() && layout_.editable(p)) ++p;
    return p;
  }
  void delete_at(int p) {
    const int e = run_end(p);
    for (int i = p; i + 1 < e; ++i) {
      text_[i] = text_[i + 1];
      filled_[i] = filled_[i + 1];
    }
    text_[e - 1] = ' ';
    filled_[e - 1] = false;
  }
  // Blanks every input position from p to the end of the field; the fixed
  // characters stay.
  void clear_from(int p) {
    for (int i = p; i < layout_.width(); ++i)
      if (layout_.editable(i)) {
        text_[i] = ' ';
        filled_[i] = false;
      }
  }
  void insert_at(int p, char c) {
    for (int i = run_end(p) - 1; i > p; --i) {
      text_[i] = text_[i - 1];
      filled_[i] = filled_[i - 1];
    }
    text_[p] = c;
    filled_[p] = true;
  }
  // The point of a number right-aligns the digits typed so far in front of
  // it and moves on to the decimals.
  void align_at_point() {
    const int dot = layout_.decimal_point();
    std::string digits;
    std::vector<int> slots;
    for (int i = 0; i < dot; ++i) {
      if (!layout_.editable(i)) continue;
      slots.push_back(i);
      if (text_[i] != ' ') digits += text_[i];
    }
    const std::size_t blanks = slots.size() - digits.size();
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const char c = k < blanks ? ' ' : digits[k - blanks];
      text_[slots[k]] = c;
      filled_[slots[k]] = c != ' ';
    }
    move_to(next(dot));
  }

  Step type(unsigned char c, bool insert, bool fresh) {
    if (!layout_.editable(pos_)) return Step::None;  // full, or a field without input positions
    if (c == '.' && layout_.decimal_point() >= 0) {
      align_at_point();
      return Step::Edited;
    }
    const int b = layout_.accept(pos_, c);
    if (b < 0) return Step::None;
    // A number typed from its first position replaces the old one.
    if (fresh && layout_.kind() == FieldLayout::Kind::Number && pos_ == first())
      for (int i = 0; i < layout_.width(); ++i)
        if (layout_.editable(i)) {
          text_[i] = ' ';
          filled_[i] = false;
        }
    if (insert) {
      insert_at(pos_, static_cast<char>(b));
    } else {
      text_[pos_] = static_cast<char>(b);
      filled_[pos_] = true;
    }
    const int n = next(pos_);
    if (n < 0) {
      pos_ = layout_.width();
      return Step::Full;
    }
    pos_ = n;
    return Step::Edited;
  }

  Runtime& rt_;
  const Field& field_;
  Value original_;
  FieldLayout layout_;
  std::string text_;
  std::string initial_;
  std::vector<bool> filled_;
  int pos_ = 0;
  int offset_ = 0;
  bool fresh_ = true;  // no key has reached the field yet
};

enum class Move { Stay, Next, Previous, Down, End, Escape };

Move move_for(int key, bool escape_on) {
  switch (key) {
    case key::kEnter: return Move::Next;
    case key::kDown: return Move::Down;
    case key::kUp: return Move::Previous;
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlW: return Move::End;
    case key::kEsc: return escape_on ? Move::Escape : Move::Stay;
    default: return Move::Stay;
  }
}

}  // namespace

struct Form::Impl {
  std::vector<Field> pending;
  // The discarder installed in the run time holds only a weak link, so a
  // Form that is gone can never be reached through it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

Field field_on(int row, int col, std::string name, Value& target, std::string picture,
               std::function<bool(const Value&)> valid) {
  Field f;
  f.row = row;
  f.col = col;
  f.name = std::move(name);
  f.get = [&target] { return target; };
  f.put = [&target](const Value& v) { target = v; };
  f.picture = std::move(picture);
  f.valid = std::move(valid);
  return f;
}

Form::Form(Runtime& rt)
    : rt_(rt), impl_(std::make_unique<Impl>()), previous_discarder_(rt.field_discarder()) {
  Impl* impl = impl_.get();
  std::weak_ptr<bool> alive = impl->alive;
  rt_.set_field_discarder([impl, alive] {
    if (!alive.expired()) impl->pending.clear();
  });
}

Form::~Form() { rt_.set_field_discarder(std::move(previous_discarder_)); }

void Form::add(Field f) {
  impl_->pending.push_back(std::move(f));
  FieldEditor(rt_, impl_->pending.back()).show(rt_.con.colours().unselected, false);
}

void Form::discard() { impl_->pending.clear(); }

std::size_t Form::pending() const { return impl_->pending.size(); }

ReadResult Form::read(const std::string& proc) {
  std::vector<Field> fields;
  fields.swap(impl_->pending);
  ReadResult result;
  if (fields.empty()) return result;

  Console& con = rt_.con;
  const bool cursor_was = con.cursor_visible();
  con.cursor_on(true);
  Notice notice;
  bool insert = false;
  std::size_t i = 0;
  bool done = false;
  while (!done) {
    FieldEditor editor(rt_, fields[i]);
    for (;;) {
      editor.show(con.enhanced(), true);
      const int key = rt_.wait_key(proc, fields[i].name);
      notice.restore(con);
      Move move = move_for(key, rt_.set.escape);
      if (move == Move::Stay && editor.edit(key, insert) == FieldEditor::Step::Full &&
          !rt_.set.confirm)
        move = Move::Next;
      if (move == Move::Stay) continue;
      result.exit_key = key;
      if (move == Move::Escape) {
        editor.show_original(con.colours().unselected);
        result.escaped = true;
        done = true;
        break;
      }
      bool written = false;
      if (!editor.leave(notice, written)) continue;
      result.updated = result.updated || written;
      editor.show_stored(con.colours().unselected);
      const bool last = i + 1 == fields.size();
      if (move == Move::End || (move == Move::Next && last)) done = true;
      else if ((move == Move::Next || move == Move::Down) && !last) ++i;
      else if (move == Move::Previous && i > 0) --i;
      break;
    }
  }
  notice.restore(con);
  con.cursor_on(cursor_was);
  return result;
}

}  // namespace zp
