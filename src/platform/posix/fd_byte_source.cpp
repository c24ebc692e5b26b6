// FdByteSource: poll(2) and read(2) on the terminal's input descriptor.

#include "platform/posix/fd_byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zp {

FdByteSource::FdByteSource(int fd, int wake_fd, std::function<void()> on_wake)
    : fd_(fd), wake_fd_(wake_fd), on_wake_(std::move(on_wake)) {}

// A positive result is a byte count, 0 means the time ran out, and -1 means end of input or an
// error. A negative timeout waits without limit and zero looks just once.
int FdByteSource::read(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    int wait = timeout_ms;
    if (timeout_ms > 0) {
      // The deadline is fixed before the loop, so wakes and signals do not lengthen the wait.
      // Rounding up matters: 0.4 ms left becomes 1, where rounding down would give 0 and end the
      // wait early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int r = ::poll(fds, wake_fd_ >= 0 ? 2 : 1, wait);
    if (r < 0) {
      if (errno == EINTR) continue;  // a signal (the resize one): wait on
      return -1;
    }
    if (r == 0) return 0;
    if (wake_fd_ >= 0 && (fds[1].revents & POLLIN)) {
      drain_wake();
      if (on_wake_) on_wake_();
      // One poll can report both descriptors; input that is ready too is read now.
      if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    }
    if (fds[0].revents & POLLNVAL) return -1;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n > 0) return static_cast<int>(n);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return -1;  // end of input or a broken terminal
    }
  }
}

void FdByteSource::drain_wake() {
  char buf[64];
  // Reads until nothing is left; a blocking descriptor would hang here.
  while (::read(wake_fd_, buf, sizeof buf) > 0) {
  }
}

}  // namespace zp
