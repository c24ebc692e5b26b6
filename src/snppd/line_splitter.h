// A client's bytes cut into command lines: each ends at a line feed, a
// carriage return before it dropped (a bare line feed is taken too). A
// line longer than kMaxLineBytes is cut there and the rest of it discarded
// as it comes, so a client sending without end costs no memory; the line
// is then handed on marked too long.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zp {

class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_line) : max_(max_line) {}
  // Hands each line completed by the bytes to `on_line` (text, too long)
  // until it returns false; the bytes after that line are dropped.
  using OnLine = std::function<bool(const std::string& text, bool too_long)>;
  void feed(std::string_view bytes, const OnLine& on_line);
  // Bytes held of a line not yet ended (at most the limit + 1).
  std::size_t pending() const { return pending_.size(); }

 private:
  std::size_t max_;
  std::string pending_;
  bool discarding_ = false;
};

}  // namespace zp
