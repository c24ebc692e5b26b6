// PseudoTerminal: posix_openpt, a window size, and a draining reader.

#include "platform/posix/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zp {

// The half-built object is owned from the start, so each early return runs the destructor, which
// closes whatever was opened.
std::unique_ptr<PseudoTerminal> PseudoTerminal::open(int rows, int cols, std::string& error) {
  std::unique_ptr<PseudoTerminal> p(new PseudoTerminal());
  p->master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (p->master_ < 0 || grantpt(p->master_) != 0 || unlockpt(p->master_) != 0) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return nullptr;
  }
  const char* name = ptsname(p->master_);
  p->slave_ = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (p->slave_ < 0) {
    error = std::string("the pseudo-terminal cannot be opened: ") + std::strerror(errno);
    return nullptr;
  }
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(p->slave_, TIOCSWINSZ, &ws);
  // The drain loop reads until nothing is left while it holds the mutex; a blocking read there
  // would keep settle waiting.
  fcntl(p->master_, F_SETFL, fcntl(p->master_, F_GETFL) | O_NONBLOCK);
  // The thread uses the bare pointer, which stays valid because the destructor joins it.
  p->reader_ = std::thread([raw = p.get()] { raw->drain_loop(); });
  return p;
}

PseudoTerminal::~PseudoTerminal() {
  // The flag comes first and the descriptors are closed after the join, since the thread still
  // polls master_. Its 20 ms poll limit lets it notice the flag on an idle terminal.
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PseudoTerminal::drain_loop() {
  char buf[8192];
  while (!stop_) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, 20) <= 0) continue;
    // Taken before the read, so settle never sees bytes that have left the terminal but are not
    // yet counted.
    std::lock_guard<std::mutex> lock(mutex_);
    for (;;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      counted_ += static_cast<std::uint64_t>(n);
    }
  }
}

std::uint64_t PseudoTerminal::settle() {
  // Bytes written on the terminal side reach this side a moment later:
  // wait until a few looks in a row find nothing new.
  int quiet = 0;
  std::uint64_t last = 0;
  while (quiet < 3) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    std::lock_guard<std::mutex> lock(mutex_);
    pollfd fd{master_, POLLIN, 0};
    const bool pending = ::poll(&fd, 1, 0) > 0;
    // Pending input or a changed count starts the quiet run again, so the shortest wait is three
    // looks, about 1.5 ms.
    quiet = (!pending && counted_ == last) ? quiet + 1 : 0;
    last = counted_;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // With 1200 bytes counted and 900 reported before, this gives 300.
  const std::uint64_t n = counted_ - reported_;
  reported_ = counted_;
  return n;
}

// The descriptor is non-blocking, so a full buffer gives false, and part of the bytes may already
// have been sent.
bool PseudoTerminal::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace zp
