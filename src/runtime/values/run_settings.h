// The run-time settings record: the global switches of the run time (SET
// CONFIRM, SET ESCAPE, SET DELETED, ...) that forms, menus and tables read.
// It stands apart from the run time itself so the data engine can read the
// table switches without seeing the console or the keyboard.
#pragma once

namespace zp {

// The global run-time settings (SET CONFIRM, SET ESCAPE, ...), read by forms,
// menus and tables. Defaults are the run time's own; start-up changes them.
struct RunSettings {
  bool confirm = false;     // a full field is left only with Enter or a movement key
  bool escape = true;       // Esc ends a form
  int message_row = 0;      // row of menu messages; 0 = none
  bool message_centre = false;
  bool deleted = false;     // deleted records hidden
  int typeahead = 15;       // keyboard buffer size
  bool exclusive = true;    // tables opened exclusive by default
  bool century = false;     // four-digit years
  bool wrap = false;        // menu highlight wraps
  bool break_key = true;    // the break key ends the program (the terminal is raw: no key does)
};

// Holds confirm mode at `on` for its own lifetime, then gives back the mode
// that was in force before it: a step that needs a mode of its own for one
// field leaves every later form as it found it.
class ConfirmFor {
 public:
  ConfirmFor(RunSettings& set, bool on) : set_(set), before_(set.confirm) { set.confirm = on; }
  ~ConfirmFor() { set_.confirm = before_; }
  ConfirmFor(const ConfirmFor&) = delete;
  ConfirmFor& operator=(const ConfirmFor&) = delete;

 private:
  RunSettings& set_;
  bool before_;
};

}  // namespace zp
