// TerminalSession: taking the terminal over and giving it back.
//
// What is process-wide lives here and only here: the one active session,
// the state that the signal handlers need to give the terminal back without
// the terminal library (which is not safe to call from a signal handler),
// and the resize counter. The normal way back is restore(): the library's
// endwin(), then the terminal modes saved at the start. The signal way writes
// precomputed bytes (normal colours, visible cursor, cursor to the last
// row) and sets the saved modes, then lets the signal take its default
// course.

#include "platform/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zp {
namespace {

// Everything the signal path reads. Written only while the signals that
// read it cannot harm (before `armed` is set, or when the bytes change
// between whole, short writes).
struct RestoreState {
  volatile sig_atomic_t armed = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios program{};  // the program's raw modes, set again after a stop
  volatile sig_atomic_t program_known = 0;
  char bytes[128] = {};
  volatile sig_atomic_t length = 0;
};

RestoreState g_restore;
TerminalSession* g_active = nullptr;
volatile sig_atomic_t g_resizes = 0;
int g_wake_write = -1;
// The screen the library draws on now: the one newterm() or set_term() made
// current last, none after its delscreen().
SCREEN* g_current_screen = nullptr;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                               SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_old_end[std::size(kEndSignals)];
struct sigaction g_old_winch;
struct sigaction g_old_stop;

void write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

void give_back_from_signal() {
  if (!g_restore.armed) return;
  g_restore.armed = 0;
  write_all(g_restore.out_fd, g_restore.bytes, static_cast<std::size_t>(g_restore.length));
  tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
}

extern "C" void on_end_signal(int sig) {
  const int saved_errno = errno;
  give_back_from_signal();
  errno = saved_errno;
  // The handler was reset to the default on entry: the signal now ends the
  // process as it would have without us.
  raise(sig);
}

// Counts a resize and wakes the waits: the display then takes the size and
// draws the whole screen again.
void note_resize_from_signal() {
  g_resizes = g_resizes + 1;
  if (g_wake_write >= 0) {
    const char c = 'w';
    [[maybe_unused]] const ssize_t w = ::write(g_wake_write, &c, 1);
  }
}

extern "C" void on_resize_signal(int) {
  const int saved_errno = errno;
  note_resize_from_signal();
  errno = saved_errno;
}

// A stop from outside (kill -TSTP; the raw keyboard sends none): the terminal
// is given back as for an end, the process stops, and when it goes on the
// program's modes are set again and the whole screen is drawn anew.
extern "C" void on_stop_signal(int) {
  const int saved_errno = errno;
  const bool taken = g_restore.armed;
  if (taken) {
    write_all(g_restore.out_fd, g_restore.bytes, static_cast<std::size_t>(g_restore.length));
    tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
  }
  raise(SIGSTOP);
  if (taken && g_restore.armed) {
    if (g_restore.program_known) tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.program);
    note_resize_from_signal();
  }
  errno = saved_errno;
}

extern "C" void restore_at_exit() {
  if (g_active) g_active->restore();
}

// Every handler is set here, once, as the session opens and before the
// terminal library starts: the library then finds each signal taken and sets
// none of its own. (Its own stop handler would be switched off and on again
// around every screen update: two system calls a refresh.)
void install_handlers() {
  struct sigaction end {};
  end.sa_handler = on_end_signal;
  sigemptyset(&end.sa_mask);
  end.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &end, &g_old_end[i]);
  struct sigaction winch {};
  winch.sa_handler = on_resize_signal;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &g_old_winch);
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &stop, &g_old_stop);
}

void remove_handlers() {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &g_old_end[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  sigaction(SIGTSTP, &g_old_stop, nullptr);
}

// A terminfo string, or null when the terminal has none.
char* capability(const char* name) {
  char* s = tigetstr(name);
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Where tputs puts the bytes of the string being rendered (its output
// routine takes no argument of ours).
std::string* g_rendered = nullptr;

extern "C" int append_rendered(int c) {
  if (g_rendered) g_rendered->push_back(static_cast<char>(c));
  return c;
}

// A terminfo string as the terminal is to receive it. Every string goes
// through tputs, which turns the padding marks ("$<5>" in vt100's cup) into
// the pad the terminal needs, or into nothing; written as they stand, the
// marks reach the screen as text. Null gives the empty string.
std::string rendered(const char* terminfo) {
  std::string out;
  if (!terminfo) return out;
  g_rendered = &out;
  tputs(terminfo, 1, append_rendered);
  g_rendered = nullptr;
  return out;
}

// The bytes that give the terminal back: normal colours, a visible cursor,
// and the cursor at the start of `row`, where the shell goes on; with
// `scroll` (the program's output reaches the last row) one line end after
// that, so the prompt gets a row of its own instead of covering the output.
void prepare_restore_bytes(int row, bool scroll) {
  std::string s = rendered(capability("sgr0")) + rendered(capability("cnorm"));
  if (const char* cup = capability("cup")) s += rendered(tiparm(cup, row > 0 ? row : 0, 0));
  if (scroll) s += "\r\n";
  if (s.size() >= sizeof g_restore.bytes) s.clear();
  g_restore.length = 0;
  std::memcpy(g_restore.bytes, s.data(), s.size());
  g_restore.length = static_cast<sig_atomic_t>(s.size());
}

// The raw keyboard: every key arrives as its bytes, none stops the program
// or the output.
void make_raw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                       INPCK | PARMRK);
  t.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(const TerminalOptions& options,
                                                       std::string& error) {
  if (g_active) {
    error = "The terminal is already in use by this program.";
    return nullptr;
  }
  std::unique_ptr<TerminalSession> s(new TerminalSession(options));
  if (!s->start(error)) return nullptr;
  return s;
}

bool TerminalSession::start(std::string& error) {
  const int in = options_.in_fd, out = options_.out_fd;
  if (!isatty(in) || !isatty(out)) {
    error = "The station needs a terminal: its input and output must be a terminal.";
    return false;
  }
  if (tcgetattr(in, &g_restore.saved) != 0) {
    error = std::string("The terminal's settings cannot be read: ") + std::strerror(errno);
    return false;
  }
  std::setlocale(LC_CTYPE, options_.locale.c_str());
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);

  int wake[2];
  if (pipe(wake) != 0) {
    error = std::string("The program cannot watch the terminal's size: ") + std::strerror(errno);
    return false;
  }
  for (int fd : wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  wake_read_ = wake[0];
  wake_write_ = wake[1];

  const int out_copy = fcntl(out, F_DUPFD_CLOEXEC, 0), in_copy = fcntl(in, F_DUPFD_CLOEXEC, 0);
  FILE* out_file = out_copy >= 0 ? fdopen(out_copy, "w") : nullptr;
  FILE* in_file = in_copy >= 0 ? fdopen(in_copy, "r") : nullptr;
  if (!out_file || !in_file) {
    if (out_file) fclose(out_file); else if (out_copy >= 0) close(out_copy);
    if (in_file) fclose(in_file); else if (in_copy >= 0) close(in_copy);
    error = "The terminal cannot be opened for output.";
    return false;
  }
  out_file_ = out_file;
  in_file_ = in_file;

  // Our resize handler goes in first, so the library does not install its own.
  g_wake_write = wake_write_;
  g_resizes = 0;
  install_handlers();
  g_restore.in_fd = in;
  g_restore.out_fd = out;

  screen_ = newterm(options_.term.empty() ? nullptr : options_.term.c_str(), out_file, in_file);
  if (!screen_) {
    remove_handlers();
    g_wake_write = -1;
    const char* env = std::getenv("TERM");
    std::string name = !options_.term.empty() ? options_.term : (env ? env : "");
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    error = name.empty() ? std::string("The terminal's type is not set; set TERM (for example to xterm-256color).")
                         : "The terminal type \"" + name +
                               "\" is not known; set TERM to the terminal's type (for example xterm-256color).";
    return false;
  }
  set_term(screen_);
  g_current_screen = screen_;
  started_ = true;
  g_active = this;
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(restore_at_exit) == 0;
  int cols = 0;
  size(rows_, cols);
  prepare_restore_bytes(end_row(), output_reaches_bottom());
  g_restore.armed = 1;  // from here on a signal gives the terminal back

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  // The program reads the keyboard itself: the library neither looks at the
  // input before each update (a poll a refresh) nor cuts an update short
  // for a key.
  typeahead(-1);
  make_raw(in);
  if (tcgetattr(in, &g_restore.program) == 0) g_restore.program_known = 1;
  def_prog_mode();

  // The library switches to the alternate screen as it starts (the switch
  // is already queued). Let it, flush, switch straight back, and blank both
  // switch strings so that the end does not switch again: the program draws
  // on the normal screen, and its last picture stays there.
  char* enter_alt = capability("smcup");
  char* leave_alt = capability("rmcup");
  const std::string leave = rendered(leave_alt);
  refresh();
  write_all(out, leave.data(), leave.size());
  if (enter_alt) enter_alt[0] = '\0';
  if (leave_alt) leave_alt[0] = '\0';
  // Until it has once been suspended and resumed, the library takes itself
  // for a low-level caller and flushes its output at every cursor move: an
  // update left in three or four writes. Suspend it here (the program's
  // modes stand as the "shell" modes, so nothing changes on the line; the
  // end restores the modes saved above itself), and the next update
  // resumes it and leaves in one write.
  def_shell_mode();
  endwin();
  clearok(curscr, TRUE);
  return true;
}

TerminalSession::~TerminalSession() {
  restore();
  if (screen_) {
    delscreen(screen_);
    if (g_current_screen == screen_) g_current_screen = nullptr;
  }
  if (out_file_) fclose(static_cast<FILE*>(out_file_));
  if (in_file_) fclose(static_cast<FILE*>(in_file_));
  if (wake_read_ >= 0) close(wake_read_);
  if (wake_write_ >= 0) close(wake_write_);
}

void TerminalSession::restore() {
  if (restored_ || !started_) return;
  restored_ = true;
  g_restore.armed = 0;
  g_restore.program_known = 0;
  make_current();
  endwin();
  // The library leaves the cursor on the last row; the shell goes on at the
  // row after the program's last one instead, so nothing scrolls away.
  write_all(options_.out_fd, g_restore.bytes, static_cast<std::size_t>(g_restore.length));
  tcsetattr(options_.in_fd, TCSADRAIN, &g_restore.saved);
  remove_handlers();
  g_wake_write = -1;
  if (g_active == this) g_active = nullptr;
}

void TerminalSession::make_current() const {
  if (g_current_screen == screen_) return;
  set_term(screen_);
  g_current_screen = screen_;
}

void TerminalSession::size(int& rows, int& cols) const {
  winsize ws{};
  if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
    return;
  }
  rows = LINES;
  cols = COLS;
}

unsigned TerminalSession::resize_count() const { return static_cast<unsigned>(g_resizes); }

bool TerminalSession::wait_for_resize(int timeout_ms) {
  pollfd fd{wake_read_, POLLIN, 0};
  ::poll(&fd, 1, timeout_ms);
  bool woken = false;
  char buf[64];
  while (::read(wake_read_, buf, sizeof buf) > 0) woken = true;
  return woken;
}

void TerminalSession::discard_input() {
  if (!restored_) tcflush(options_.in_fd, TCIFLUSH);
}

void TerminalSession::note_rows(int rows) {
  if (rows == rows_) return;
  rows_ = rows;
  if (!restored_) prepare_restore_bytes(end_row(), output_reaches_bottom());
}

void TerminalSession::note_last_row(int row) {
  if (row == last_row_) return;
  last_row_ = row;
  if (!restored_) prepare_restore_bytes(end_row(), output_reaches_bottom());
}

int TerminalSession::end_row() const {
  const int bottom = rows_ > 0 ? rows_ - 1 : 0;
  if (last_row_ < 0) return bottom;
  return last_row_ + 1 < bottom ? last_row_ + 1 : bottom;
}

bool TerminalSession::output_reaches_bottom() const { return rows_ > 0 && last_row_ >= rows_ - 1; }

[[noreturn]] void fatal_exit(std::string_view message) {
  if (g_active) g_active->restore();
  write_all(STDERR_FILENO, message.data(), message.size());
  write_all(STDERR_FILENO, "\n", 1);
  std::exit(EXIT_FAILURE);
}

}  // namespace zp
