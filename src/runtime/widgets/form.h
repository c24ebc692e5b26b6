// Input forms (@ ... GET and READ). A field edits anything that can be read
// and written: a variable, or a record field through the data engine. The
// text shown is the value through its picture; the value is written back only
// when the field was changed.
//
// Pictures: a function part ("@!" upper-cases every character, "@S<n>"
// scrolls in n columns) followed by a template: "!" any character turned to
// upper case, "#" digit, blank or sign, "9" digit (and sign for numbers), "X"
// any character, "A" letter, "N" letter or digit; every other template
// character is fixed: shown, skipped by the cursor, and stored. Without a
// template the field is as wide as its value (dates 10 with century on).
// A date field refuses an impossible date with "Invalid Date" on row 0 at the
// right and keeps the cursor in the field; a field whose acceptance condition
// is false keeps the cursor too.
//
// Keys: Enter moves to the next field and ends the form after the last;
// Up and Down move between fields; PgUp, PgDn and Ctrl+W end the form keeping
// the input; Esc ends it (discarding the field being edited) only while the
// escape setting is on. Typing past the end of a field moves on, except in
// confirm mode, where a full field is left only by Enter or a movement key.
// Left, Right, Home, End, Backspace, Del and Ins (insert mode) edit within
// the field (insert mode lasts to the end of the READ); Ctrl+Y clears from
// the cursor to the end of the field, Ctrl+U the whole field (the cursor
// then on its first position), the fixed characters kept. Hot keys are
// served, with the field's name as the variable.
//
// Numbers show right-aligned in their template; typing from the first
// position replaces the old number, and "." lines the digits up in front of
// the decimal point. Dates edit in "  /  /    " and a blank date is the
// empty date. Logicals take Y, N, T or F. A masked field shows "*" for
// every position that holds a character, and never the character itself.
//
// Floor: the widgets, the top of the run time (forms and field pictures,
// menus, the pick list, the editor); they may call the rest of the run time
// and the platform interfaces.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/values/value.h"

namespace zp {

struct Field {
  int row = 0;
  int col = 0;
  std::string name;                         // for the hot keys' third value
  std::function<Value()> get;               // reads the current value
  std::function<void(const Value&)> put;    // writes the edited value back
  std::string picture;                      // may be empty
  // Acceptance condition, given the value the field would hold; empty:
  // always. The field is written only after it passes.
  std::function<bool(const Value&)> valid;
  bool masked = false;                      // show a mask character for every position (passwords)
};

// Convenience: a field over a Value that lives somewhere else.
Field field_on(int row, int col, std::string name, Value& target, std::string picture = {},
               std::function<bool(const Value&)> valid = {});

struct ReadResult {
  int exit_key = 0;      // the key that ended the form (Enter, PgUp, PgDn, Ctrl+W, Esc,
                         // or the character typed past the end of the last field)
  bool updated = false;  // some field was changed (UPDATED())
  bool escaped = false;  // ended by Esc: the field being edited was not written
};

// The list of pending fields (the run time's GetList). A Form makes itself
// the run time's pending list while it lives, so that every clear of the
// screen discards its fields.
class Form {
 public:
  explicit Form(Runtime& rt);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // @ row, col GET: adds the field and shows its value in the unselected colour.
  void add(Field f);
  // READ: edits the pending fields, then forgets them. A form with no pending
  // field returns at once with exit key 0.
  ReadResult read(const std::string& proc = {});
  // CLEAR GETS.
  void discard();
  std::size_t pending() const;

 private:
  struct Impl;
  Runtime& rt_;
  std::unique_ptr<Impl> impl_;
  std::function<void()> previous_discarder_;
};

// Formats a value through a picture the way a field shows it (@ SAY ... PICTURE).
std::string transform(const Value& v, const std::string& picture, bool century = true);

}  // namespace zp
