/*
 * Turns row and column positions into a forward-only stream of bytes and tracks where the head
 * stands after them. Everything goes out through send(), which keeps the first failure and stays
 * silent until end_job() clears it.
 */
#include "runtime/print_head.h"

namespace zp {

void PrintHead::send(std::string_view bytes) {
  if (!failure_.empty() || bytes.empty()) return;
  std::string error;
  if (!printer_.write(bytes, error)) failure_ = error.empty() ? "The printer took no output" : error;
}

// From row 2, column 10, a text "AB" for row 4, column 5 sends two line ends, five blanks and the
// text, leaving column 7.
void PrintHead::say(int row, int col, std::string_view text) {
  if (row < row_) eject();
  std::string out;
  for (; row_ < row; ++row_) out += "\r\n";
  if (!out.empty()) col_ = 0;
  if (col < col_) {
    out += '\r';
    col_ = 0;
  }
  if (col > col_) {
    out.append(static_cast<std::size_t>(col - col_), ' ');
    col_ = col;
  }
  out += text;
  col_ += static_cast<int>(text.size());
  send(out);
}

void PrintHead::eject() {
  send("\f\r");
  row_ = 0;
  col_ = 0;
}

void PrintHead::qout(std::string_view text) {
  feed(1);
  send(text);
  col_ += static_cast<int>(text.size());
}

void PrintHead::feed(int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) out += "\r\n";
  if (lines > 0) {
    row_ += lines;
    col_ = 0;
  }
  send(out);
}

// The printer's job is closed even after a failure, and the earlier failure is reported before one
// from closing.
bool PrintHead::end_job(std::string& error) {
  std::string closing;
  const bool closed = printer_.end_job(closing);
  error = !failure_.empty() ? failure_ : closing;
  failure_.clear();
  return error.empty() && closed;
}

}  // namespace zp
