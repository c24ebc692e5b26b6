// The minimal ncurses clock of the clock check's screen.
#include "curses_clock.h"

#include <curses.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>

namespace zp::bench {

double process_cpu_s() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// CLOCK_MONOTONIC does not jump when the system date is set, so only the difference of two
// readings has a meaning.
double steady_s() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool run_curses_clock(int fd, int ready_fd, IdleFigure& figure) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // Each stream gets its own duplicate, so closing one would leave the other and the caller's `fd`
  // open.
  FILE* out = fdopen(dup(fd), "w");
  FILE* in = fdopen(dup(fd), "r");
  if (!out || !in) return false;
  SCREEN* screen = newterm("xterm-256color", out, in);
  if (!screen) return false;
  set_term(screen);
  raw();
  noecho();
  curs_set(0);
  mvaddstr(0, 28, "SYSTEM DATE & TIME CHECK");
  mvaddstr(2, 1, "The system date and time are very critical in this program.  Please be 100%");
  mvaddstr(3, 1, "sure that the following date and time are correct.");
  mvaddstr(7, 1, "Your computer reports:");
  mvaddstr(13, 1, "If this information is correct,   press the letter:   Y");
  mvaddstr(14, 1, "If this information is incorrect, press any other key");
  bool first = true;
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    mvprintw(9, 1, "Today's Date: %02d/%02d/%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    mvprintw(10, 1, "Current Time: %02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    refresh();
    if (first) {
      first = false;
      // Until a key comes, `figure` holds the starting readings; taken after refresh(), they leave
      // out the set-up and first drawing. The byte then lets measure_child start its span.
      figure.cpu_s = process_cpu_s();
      figure.wall_s = steady_s();
      [[maybe_unused]] const ssize_t w = write(ready_fd, "r", 1);
    }
    // At 250 ms into a second this waits 750 ms; at 999 ms it waits 1, never 0, which would make
    // getch() return at once and the loop spin.
    timeout(static_cast<int>(1000 - now.tv_nsec / 1000000));
    if (getch() != ERR) break;
  }
  // Turns the readings into differences before endwin(), so restoring the terminal is not counted.
  figure.cpu_s = process_cpu_s() - figure.cpu_s;
  figure.wall_s = steady_s() - figure.wall_s;
  endwin();
  delscreen(screen);
  return true;
}

}  // namespace zp::bench
