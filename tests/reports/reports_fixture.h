// The reports' station: a pager table open as the browse screen opens it,
// the recording printer, and the printed bytes read back as pages the way
// paper shows them (a form feed starts a page, CR returns to column 0, LF
// goes down a line, a character struck again over itself counts twice).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "screens/record_screen_fixture.h"

namespace zp::test {

struct PrintedPage {
  std::map<int, std::string> rows;             // row -> text, blanks kept
  std::map<std::pair<int, int>, int> strikes;  // (row, column) -> how often struck
  std::string row(int r) const {
    const auto it = rows.find(r);
    return it == rows.end() ? std::string() : rtrim(it->second);
  }
};

inline std::vector<PrintedPage> printed_pages(const std::string& bytes) {
  std::vector<PrintedPage> pages(1);
  int row = 0, col = 0;
  for (char c : bytes) {
    if (c == '\f') {
      pages.emplace_back();
      row = 0;
    } else if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      ++row;
    } else {
      std::string& line = pages.back().rows[row];
      if (line.size() <= static_cast<std::size_t>(col)) line.resize(static_cast<std::size_t>(col) + 1, ' ');
      if (c != ' ') {
        line[static_cast<std::size_t>(col)] = c;
        ++pages.back().strikes[{row, col}];
      }
      ++col;
    }
  }
  return pages;
}

struct ReportsFixture : RecordScreenFixture {
  // The printer bytes of the jobs so far, and the screen's rows.
  const std::string& printed() const { return printer.bytes; }
};

}  // namespace zp::test
