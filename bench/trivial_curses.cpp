// The baseline of the start-up benchmark: a trivial ncurses program that
// takes the terminal, draws one line, and gives the terminal back.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  mvaddstr(0, 0, "started");
  refresh();
  endwin();
  return 0;
}
