// Printed output positioned by row and column (@ ... SAY to the printer,
// EJECT, and the lines of console output sent to the printer). The print
// head keeps the printer's current row and column for the whole run, both
// 0 at the start and after every form feed. Printing at a row and column:
//   1. a row above the current one sends a form feed and a carriage return
//      (a new page; row and column 0);
//   2. while the current row is less than the row, a carriage return and a
//      line feed (column 0);
//   3. a column left of the current one sends a carriage return (column 0),
//      so the same line is struck again;
//   4. blanks up to the column, then the text; the column advances by its
//      length.
// The first failure of a job is kept for the caller to show; the job's
// later bytes are dropped.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace zp {

class PrintHead {
 public:
  explicit PrintHead(Printer& printer) : printer_(printer) {}

  Printer& printer() { return printer_; }
  int row() const { return row_; }
  int col() const { return col_; }

  void say(int row, int col, std::string_view text);
  // A form feed and a carriage return; row and column 0.
  void eject();
  // Console output to the printer: a carriage return and a line feed, then
  // the text.
  void qout(std::string_view text);
  // n carriage-return and line-feed pairs.
  void feed(int lines);

  // Ends the job; false with the reason of the job's first failure.
  bool end_job(std::string& error);
  // The first failure of the job so far; empty when none.
  const std::string& failure() const { return failure_; }

 private:
  void send(std::string_view bytes);

  Printer& printer_;
  int row_ = 0;
  int col_ = 0;
  std::string failure_;
};

}  // namespace zp
