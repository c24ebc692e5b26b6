// The baseline of the idle clock screens: the clock check's screen drawn by
// a minimal ncurses program, the way such a clock is usually written (the
// library's own defaults, one getch with a time-out to the next second,
// the time rewritten after each). Its own file, because the library's
// macros would clash with the station's names.
#pragma once

namespace zp::bench {

// What an idle clock used from its first look at the keyboard to the key.
struct IdleFigure {
  double cpu_s = 0;
  double wall_s = 0;
};

// Runs the minimal clock on the terminal `fd` until a key; writes one byte
// to `ready_fd` when its first screen is up. False when the terminal cannot
// be taken.
bool run_curses_clock(int fd, int ready_fd, IdleFigure& figure);

// The process's processor time and the steady clock, in seconds.
double process_cpu_s();
double steady_s();

}  // namespace zp::bench
