// Pictures of input fields and of formatted output. A picture is a function
// part ("@" and letters, ended by a blank: "!" upper-cases everything, "S<n>"
// shows the field in n columns) and a template. This file owns reading a
// picture, the layout of a field's edit text (which positions take input,
// what they accept, which characters are fixed), the text a value shows
// through a picture, and the value an edited text stands for. The form
// facility (form.cpp) edits with it; transform() formats with it.
#pragma once

#include <string>
#include <string_view>

#include "runtime/values/value.h"

namespace zp {

struct Picture {
  bool upper = false;  // "@!"
  int scroll = 0;      // "@S<n>": shown in n columns; 0 = the full width
  std::string tmpl;    // the template; may be empty
};

Picture parse_picture(std::string_view picture);

// The edit layout of one field: a template that covers every position of
// its edit text. Text fields without a template are as wide as their value;
// numbers without one are 10 digits wide (and a point and the value's
// decimals); dates follow the date format; logicals are one position.
class FieldLayout {
 public:
  enum class Kind { Text, Number, Date, Logical };

  FieldLayout(const Value& v, const Picture& p, bool century);

  Kind kind() const { return kind_; }
  int width() const { return static_cast<int>(tmpl_.size()); }
  // Columns the field takes on the screen (the scroll width, if any).
  int shown_width() const { return scroll_ > 0 && scroll_ < width() ? scroll_ : width(); }
  bool editable(int pos) const;
  // The byte that typing `c` at `pos` stores, or -1 when the position refuses it.
  int accept(int pos, unsigned char c) const;
  // First and last position that takes input (-1 when there is none).
  int first_editable() const;
  int last_editable() const;
  // The position of a number's decimal point, or -1.
  int decimal_point() const;

  // The edit text of a value (exactly width() bytes).
  std::string text_of(const Value& v) const;
  // The value an edited text stands for. `original` gives a text's part
  // beyond the template, which is kept. `ok` is false for an impossible date.
  Value value_of(const std::string& text, const Value& original, bool& ok) const;

 private:
  std::string number_text(double n) const;

  Kind kind_;
  std::string tmpl_;
  bool upper_;
  int decimals_ = 0;
  bool century_;
  int scroll_;
};

}  // namespace zp
