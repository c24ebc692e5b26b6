/*
 * A ring of lines: add overwrites the oldest slot, flush writes the pending ones oldest first.
 */
#include "datafiles/line_echo.h"

namespace zp {

void LineEcho::add(std::string_view line) {
  lines_[added_ % kKept].assign(line);
  ++added_;
  if (pending_ < kKept) ++pending_;
}

void LineEcho::flush() {
  for (std::size_t i = added_ - pending_; i < added_; ++i) con_.qout(lines_[i % kKept]);
  pending_ = 0;
}

}  // namespace zp
