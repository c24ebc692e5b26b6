/*
 * Gathers bytes into pending_ across calls to feed and hands on each line once its line feed
 * arrives.
 */
#include "snppd/line_splitter.h"

#include <algorithm>

namespace zp {

void LineSplitter::feed(std::string_view bytes, const OnLine& on_line) {
  while (!bytes.empty()) {
    const auto lf = bytes.find('\n');
    const std::string_view part = bytes.substr(0, lf);
    if (!discarding_) {
      // Keeps one byte more than max_, which is how an overlong line shows. With max_ 10 and 8
      // bytes pending, 3 more fit.
      pending_.append(part.substr(0, max_ + 1 - std::min(max_ + 1, pending_.size())));
      if (pending_.size() > max_) discarding_ = true;
    }
    if (lf == std::string_view::npos) return;
    bytes.remove_prefix(lf + 1);
    std::string line = std::move(pending_);
    pending_.clear();
    const bool too_long = discarding_;
    discarding_ = false;
    if (too_long) {
      line.resize(max_);
    } else if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // The callback may have destroyed this object when it returns false, so no member may be used
    // after that.
    if (!on_line(line, too_long)) return;
  }
}

}  // namespace zp
