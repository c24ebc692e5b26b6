// The page model of a line printer: the bytes that the station sends to a
// printer, laid out on pages as a continuous-form printer would put them on
// paper, for the back ends that make documents (PDF) rather than pass bytes.
//
// A page is 66 lines of 80 columns (6 lines and 10 characters an inch on an
// 11-inch form); rows 0-65 and columns 0-79, (row, column) order. The head
// starts at row 0, column 0 of the first page. The bytes act as on a printer:
//   form feed (12)   the page is ejected; the head is at row 0, column 0 of
//                    a new page
//   carriage return  column 0
//   line feed        the next line, column unchanged; after line 65 the head
//                    goes on to row 0 of a new page, as fan-fold paper does
//   backspace        one column back (not before column 0)
//   tab              on to the next column that is a multiple of 8
//   other bytes 0-31 printer controls the station never sends: ignored
//   blank, 255       the head moves one column and prints nothing
//   any other byte   a CP437 character: the head strikes the cell and moves
//                    one column
// A character that would fall beyond column 79 goes to column 0 of the next
// line first, as a printer whose line buffer is full does, so nothing sent
// is lost. A cell struck twice with the same character is bold (the double
// strike of dark print); a different character replaces the one there.
//
// A page with no character on it is not handed over: form feeds with nothing
// printed between them, and paper fed by line feeds alone, give no blank
// sheet in a document.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr int kPageLines = 66;
inline constexpr int kPageColumns = 80;

struct PrintedCell {
  std::uint8_t byte = 0;  // the CP437 character; 0 where nothing is printed
  bool bold = false;
};

class PrintedPage {
 public:
  // The cell at (row, column); an empty one outside what was printed.
  PrintedCell at(int row, int column) const;
  // The cells of a line from column 0 up to its last printed one.
  const std::vector<PrintedCell>& line(int row) const { return lines_[row]; }
  // The line as CP437 text, empty cells as blanks, without trailing blanks.
  std::string text(int row) const;
  bool blank() const { return !inked_; }

 private:
  friend class PageModel;
  void strike(int row, int column, std::uint8_t byte);

  std::array<std::vector<PrintedCell>, kPageLines> lines_;
  bool inked_ = false;
};

class PageModel {
 public:
  using PageDone = std::function<void(const PrintedPage&)>;

  // Prints the bytes; every page that is ejected or run over and carries a
  // character goes to `done`, in order.
  void feed(std::string_view bytes, const PageDone& done);
  // Hands the page under the head to `done` if it carries a character, and
  // goes on with a new page at the same row and column.
  void flush(const PageDone& done);

  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void next_line(const PageDone& done);
  void new_page(const PageDone& done);

  PrintedPage page_;
  int row_ = 0;
  int column_ = 0;
};

// Every page with a character on it that the bytes print, the last one
// included.
std::vector<PrintedPage> print_pages(std::string_view bytes);

}  // namespace zp
