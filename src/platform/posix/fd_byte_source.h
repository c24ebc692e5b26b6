// Bytes from a file descriptor (the terminal's input), waited for with
// poll(2). A second, optional descriptor wakes the wait: when it becomes
// readable its bytes are thrown away and the wake handler runs (the terminal
// session's resize signal arrives that way, so a resize is served even while
// the program waits for a key); then the wait goes on. The wake descriptor
// must be non-blocking.
#pragma once

#include <functional>

#include "platform/byte_source.h"

namespace zp {

class FdByteSource : public ByteSource {
 public:
  explicit FdByteSource(int fd, int wake_fd = -1, std::function<void()> on_wake = {});
  int read(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) override;

 private:
  void drain_wake();
  int fd_;
  int wake_fd_;
  std::function<void()> on_wake_;
};

}  // namespace zp
