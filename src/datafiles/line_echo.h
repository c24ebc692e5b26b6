// Lines shown on the console as a long run writes them (the export's echo),
// brought to the console only when the screen is brought up to date. Every
// line starts a new row and the console scrolls at the bottom, so of the
// lines since the last time only the last 25 can still stand on the screen:
// those are written, the ones before them never would be seen. The screen
// is then exactly what writing every line would have made it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/console.h"

namespace zp {

class LineEcho {
 public:
  explicit LineEcho(Console& con) : con_(con) {}
  // Keeps the line for the next flush.
  void add(std::string_view line);
  // Writes the lines kept (the last 25 of them) on the console, as qout
  // does; the caller then shows the screen.
  void flush();

 private:
  static constexpr std::size_t kKept = kRows;
  Console& con_;
  std::array<std::string, kKept> lines_;  // a ring; each keeps its capacity
  std::size_t added_ = 0;                 // lines added in all
  std::size_t pending_ = 0;               // of them, not yet written (at most kKept)
};

}  // namespace zp
