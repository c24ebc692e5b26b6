// The terminal's lifetime. A TerminalSession takes the terminal over for
// the program (ncursesw on the given descriptors, raw keyboard: no flow
// control, no signal keys, no echo, so no key stops the program) and
// guarantees to give it back as it was found: when the session ends, when
// the process exits by any other way that runs exit handlers, on SIGTERM,
// SIGHUP, SIGINT and SIGQUIT sent from outside, on a crash signal, and
// through fatal_exit(). The program's screen is drawn on the terminal's
// normal screen, not an alternate one, so what it shows last stays visible
// after it ends.
//
// One session at a time (the signal handlers need to find it). The session
// also owns the resize signal: SIGWINCH counts up resize_count() and makes
// wake_fd() readable, so waits can notice a resize at once; and the stop
// signal: SIGTSTP gives the terminal back, stops, and on going on takes the
// terminal again and has the screen drawn anew. Every handler is set once,
// at open, so no screen update touches a signal.
//
// Floor: the platform's terminal side (the session, the ncursesw renderer, the
// key decoder, the speaker as the bell, the picture screen); it may include
// the platform's interfaces and picture/, nothing above the platform.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct screen;  // the terminal library's screen

namespace zp {

struct TerminalOptions {
  int in_fd = 0;
  int out_fd = 1;
  std::string term;    // terminal type; empty: the TERM of the environment
  std::string locale;  // character type locale; empty: the environment's
};

class TerminalSession {
 public:
  // Takes the terminal over; nullptr with a message in `error` when it
  // cannot (not a terminal, unknown terminal type, another session open).
  static std::unique_ptr<TerminalSession> open(const TerminalOptions& options, std::string& error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back now (modes, cursor, colours); later calls and
  // the destructor do nothing more.
  void restore();
  bool restored() const { return restored_; }

  // The locale's character set is UTF-8.
  bool utf8() const { return utf8_; }
  int in_fd() const { return options_.in_fd; }
  int out_fd() const { return options_.out_fd; }
  screen* curses_screen() const { return screen_; }
  // Makes this session's screen the library's current one; a call for the
  // screen that is current already costs nothing (a refresh makes one).
  void make_current() const;

  // The terminal's size now, from the terminal driver.
  void size(int& rows, int& cols) const;
  // How many resize signals have come so far.
  unsigned resize_count() const;
  // A non-blocking descriptor that is readable after a resize signal.
  int wake_fd() const { return wake_read_; }
  // Waits up to timeout_ms for a resize signal; true when one came.
  bool wait_for_resize(int timeout_ms);
  // Throws away the input that has arrived and not been read.
  void discard_input();
  // Tells the session how many rows the terminal has.
  void note_rows(int rows);
  // Tells the session the last row that holds the program's output: when
  // the terminal is given back (on any way out) the cursor goes to the start
  // of the row after it, so the shell's prompt follows the program's screen
  // and nothing of it scrolls away. Only when the output reaches the
  // terminal's last row does the screen scroll by one line, so the prompt
  // does not cover it. Until told, the cursor goes to the last row.
  void note_last_row(int row);

 private:
  explicit TerminalSession(const TerminalOptions& options) : options_(options) {}
  bool start(std::string& error);
  int end_row() const;
  bool output_reaches_bottom() const;

  TerminalOptions options_;
  screen* screen_ = nullptr;
  void* out_file_ = nullptr;  // the FILE streams handed to the library
  void* in_file_ = nullptr;
  int wake_read_ = -1;
  int wake_write_ = -1;
  bool utf8_ = false;
  bool restored_ = false;
  bool started_ = false;
  int rows_ = 0;
  int last_row_ = -1;
};

// Gives the terminal back (if a session has it), writes the message and a
// line end to standard error, and ends the process with status 1.
[[noreturn]] void fatal_exit(std::string_view message);

}  // namespace zp
