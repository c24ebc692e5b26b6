// The echo of a long run of lines leaves the screen at every flush exactly
// as writing every line with qout would: short lines, lines of one, two and
// three rows (also exactly 80 and 160 characters, whose last character
// leaves a wrap pending), and flushes after one line, after many and after
// none.
#include "datafiles/line_echo.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fakes.h"

namespace zp {
namespace {

TEST(LineEcho, TheScreenAtEveryFlushIsThatOfEveryLineWritten) {
  using Lengths = std::vector<std::size_t>;
  const Lengths one_row = {0, 5, 79, 12, 1};
  const Lengths mixed = {0, 5, 79, 80, 81, 159, 160, 161, 200, 12, 1};
  const struct {
    const char* what;
    Lengths lengths;  // of the lines in turn
    std::size_t lines;
    std::size_t flush_every;  // lines between flushes
  } cases[] = {
      {"a flush after every line", mixed, 60, 1},
      {"flushes after fewer lines than the screen has rows", mixed, 200, 7},
      {"flushes after as many as the screen has rows", one_row, 200, 25},
      {"flushes after one more", one_row, 200, 26},
      {"flushes after more, long lines", mixed, 500, 26},
      {"flushes far apart", one_row, 500, 173},
      {"flushes far apart, long lines", mixed, 500, 173},
      {"one flush at the end of a short run", mixed, 10, 1000},
      {"one flush at the end of a long run", one_row, 1000, 1000},
  };
  for (const auto& c : cases) {
    test::MemoryDisplay shown, every;
    Console echoed(shown), reference(every);
    echoed.clear();
    reference.clear();
    LineEcho echo(echoed);
    for (std::size_t i = 0; i < c.lines; ++i) {
      const std::size_t n = c.lengths[i % c.lengths.size()];
      std::string line(n, static_cast<char>('A' + i % 26));
      if (n) line[0] = static_cast<char>('0' + i % 10);
      echo.add(line);
      reference.qout(line);
      if ((i + 1) % c.flush_every == 0 || i + 1 == c.lines) {
        echo.flush();
        ASSERT_TRUE(echoed.cells() == reference.cells()) << c.what << ", after line " << i + 1;
        ASSERT_EQ(echoed.cursor().row, reference.cursor().row) << c.what << ", after line " << i + 1;
        ASSERT_EQ(echoed.cursor().col, reference.cursor().col) << c.what << ", after line " << i + 1;
      }
    }
    // What comes next lands where it would have.
    echoed.qqout("NEXT");
    reference.qqout("NEXT");
    EXPECT_TRUE(echoed.cells() == reference.cells()) << c.what;
  }
}

}  // namespace
}  // namespace zp
