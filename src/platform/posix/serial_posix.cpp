// termios side of the serial ports declared in serial_posix.h.
#include "platform/posix/serial_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/posix/uucp_lock.h"

namespace zp {

namespace {

// Only the listed rates map to a termios constant; another, such as 14400, gives nullopt and
// init() refuses it before touching the device.
std::optional<speed_t> speed_of(int baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return std::nullopt;
  }
}

std::optional<tcflag_t> size_of(int data_bits) {
  switch (data_bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
  }
}

// Raw bytes both ways, no flow control of any kind, no waiting for carrier,
// and DTR kept up when the device is closed.
void make_raw(termios& t) {
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
  // cfmakeraw sets VMIN to 1; with both at 0 a read never waits for a byte, so the waiting is left
  // to poll().
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

// Clears HUPCL so that the close that follows leaves DTR as it is.
void keep_dtr_on_close(int fd) {
  // Needed even though make_raw clears HUPCL: modem_lines() opens a device and closes it without
  // make_raw.
  termios t;
  if (::tcgetattr(fd, &t) != 0) return;
  if (!(t.c_cflag & HUPCL)) return;
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  ::tcsetattr(fd, TCSANOW, &t);
}

int open_device(const std::string& path) {
  // O_NONBLOCK matters at the open itself, where CLOCAL may not be set yet and a blocking open
  // could wait for carrier.
  return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Leaves exclusive mode and closes, keeping DTR.
void close_device(int fd) {
  ::ioctl(fd, TIOCNXCL);
  keep_dtr_on_close(fd);
  ::close(fd);
}

std::string com_name(int port) { return "COM" + std::to_string(port); }

}  // namespace

PosixSerialPorts::PosixSerialPorts(DeviceMap devices, int send_timeout_ms)
    : devices_(std::move(devices)), send_timeout_ms_(send_timeout_ms) {
  // 0 is a valid descriptor, so closed slots must hold -1 before fd_of() is first used.
  fds_.fill(-1);
}

PosixSerialPorts::~PosixSerialPorts() {
  // Devices are closed before the lock files go, so that no lock is given up while its device is
  // still open here.
  for (int port = 1; port <= kPorts; ++port) close(port);
  for (const std::string& lock : locks_)
    if (!lock.empty()) drop_uucp_lock(lock, ::getpid());
}

std::string PosixSerialPorts::refusal(int port) const {
  if (port < 1 || port > kPorts) return {};
  return refusals_[static_cast<std::size_t>(port)];
}

bool PosixSerialPorts::claim(int port, const std::string& device, bool& taken_now) {
  const auto i = static_cast<std::size_t>(port);
  taken_now = false;
  refusals_[i].clear();
  // taken_now stays false here, so a failed reopen does not make the caller drop a lock from an
  // earlier open.
  if (!locks_[i].empty()) return true;
  const std::string lock = uucp_lock_path(devices_.lock_directory(), device);
  const UucpLockResult r = take_uucp_lock(lock, ::getpid());
  switch (r.state) {
    case UucpLockResult::State::Taken:
      // Already the station's when another port names the same device.
      locks_[i] = lock;
      taken_now = r.made;
      return true;
    case UucpLockResult::State::Held:
      refusals_[i] = com_name(port) + " is in use by process " + std::to_string(r.holder);
      return false;
    case UucpLockResult::State::Unusable:
      refusals_[i] = com_name(port) + " is locked by " + lock + ", which names no process";
      return false;
    case UucpLockResult::State::Failed: break;
  }
  refusals_[i] = "Cannot lock " + com_name(port) + ": " + r.reason;
  return false;
}

void PosixSerialPorts::unclaim(int port) {
  std::string& lock = locks_[static_cast<std::size_t>(port)];
  drop_uucp_lock(lock, ::getpid());
  lock.clear();
}

int PosixSerialPorts::open_exclusive(int port, const std::string& device) {
  const int fd = open_device(device);
  if (fd < 0) {
    const int err = errno;
    std::string& refusal = refusals_[static_cast<std::size_t>(port)];
    // Other errors, such as ENOENT, leave the refusal empty as claim() set it.
    if (err == EACCES || err == EPERM)
      refusal = "Permission denied: add your user to the dialout group";
    else if (err == EBUSY)
      refusal = com_name(port) + " is in use by another program";
    return -1;
  }
  ::ioctl(fd, TIOCEXCL);  // fails only on a device that is no terminal, which is turned away after
  return fd;
}

int PosixSerialPorts::fd_of(int port) const {
  if (port < 1 || port > kPorts) return -1;
  return fds_[static_cast<std::size_t>(port)];
}

bool PosixSerialPorts::open(int port, int /*rx_buffer*/, int /*tx_buffer*/) {
  // The driver's own buffers serve for the toolkit's buffer sizes.
  if (port < 1 || port > kPorts) return false;
  close(port);
  const auto path = devices_.com_device(port);
  if (!path) return false;
  bool taken_now = false;
  if (!claim(port, *path, taken_now)) return false;
  const int fd = open_exclusive(port, *path);
  termios t;
  bool opened = fd >= 0 && ::isatty(fd) && ::tcgetattr(fd, &t) == 0;
  if (opened) {
    make_raw(t);
    opened = ::tcsetattr(fd, TCSANOW, &t) == 0;
  }
  if (!opened) {
    if (fd >= 0) close_device(fd);
    if (taken_now) unclaim(port);  // no device: nothing of it is held
    return false;
  }
  // The descriptor stays non-blocking: send() bounds its waits with poll().
  fds_[static_cast<std::size_t>(port)] = fd;
  return true;
}

// Builds the new settings on the current ones and checks each argument before tcsetattr, so a
// refused argument leaves the line as it was. 9600, 'E', 7, 1 gives B9600 with CS7 and PARENB.
bool PosixSerialPorts::init(int port, int baud, char parity, int data_bits, int stop_bits) {
  const int fd = fd_of(port);
  if (fd < 0) return false;
  const auto speed = speed_of(baud);
  const auto size = size_of(data_bits);
  if (!speed || !size || (stop_bits != 1 && stop_bits != 2)) return false;
  termios t;
  if (::tcgetattr(fd, &t) != 0) return false;
  make_raw(t);
  // CSIZE is a field of several bits and cfmakeraw has put CS8 there; adding CS7 without clearing
  // it would still read as CS8.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= *size;
  switch (parity) {
    case 'N': case 'n': break;
    case 'E': case 'e': t.c_cflag |= PARENB; break;
    case 'O': case 'o': t.c_cflag |= PARENB | PARODD; break;
    default: return false;
  }
  if (stop_bits == 2) t.c_cflag |= CSTOPB;
  if (::cfsetispeed(&t, *speed) != 0 || ::cfsetospeed(&t, *speed) != 0) return false;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return false;
  // tcsetattr succeeds when any part was taken; the line is set only when
  // all of it was.
  termios now;
  if (::tcgetattr(fd, &now) != 0) return false;
  const tcflag_t framing = CSIZE | PARENB | PARODD | CSTOPB;
  return ::cfgetospeed(&now) == *speed && (now.c_cflag & framing) == (t.c_cflag & framing);
}

// Returns the count of bytes not taken, so 0 means all went. If the driver takes 60 of 100 and
// then stays full until the deadline, the result is 40; a closed port gives back the full count.
int PosixSerialPorts::send(int port, std::string_view bytes) {
  const int fd = fd_of(port);
  if (fd < 0) return static_cast<int>(bytes.size());
  using Steady = std::chrono::steady_clock;
  // One deadline covers all the waits of this call; bytes taken in between do not extend it.
  const auto deadline = Steady::now() + std::chrono::milliseconds(send_timeout_ms_);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLOUT, 0};
    // A wait that times out or is interrupted goes round again: one more write is tried before the
    // time left is checked.
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  return static_cast<int>(bytes.size());
}

std::string PosixSerialPorts::read(int port, int timeout_ms) {
  const int fd = fd_of(port);
  if (fd < 0) return {};
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
    pollfd p{fd, POLLIN, 0};
    // The time left is worked out again after an interrupted wait, and held at 0 or more because
    // poll() takes a negative timeout as no limit.
    const int ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready > 0) break;
    if (ready == 0 || errno != EINTR) return {};
  }
  // What the driver holds now, in one go; a bound keeps a chattering line
  // from holding the caller.
  std::string bytes;
  char buf[256];
  // The size is tested before each read, so the result can pass the bound: 4095 bytes plus a full
  // buffer of 256 makes 4351 at most.
  while (bytes.size() < 4096) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return bytes;
}

void PosixSerialPorts::flush(int port) {
  const int fd = fd_of(port);
  // Drops only received bytes not yet read; output still queued in the driver goes on.
  if (fd >= 0) ::tcflush(fd, TCIFLUSH);
}

// The lock in locks_ stays, so a later open() passes claim() at once. Closing a closed port does
// nothing.
void PosixSerialPorts::close(int port) {
  const int fd = fd_of(port);
  if (fd < 0) return;
  close_device(fd);
  fds_[static_cast<std::size_t>(port)] = -1;
}

// Uses the descriptor of an open port, or opens the device just for this look. The brief
// descriptor is not put in fds_, so the port still counts as closed afterwards, and line settings
// other than HUPCL are left alone.
std::optional<ModemLines> PosixSerialPorts::modem_lines(int port) {
  if (port < 1 || port > kPorts) return std::nullopt;
  int fd = fd_of(port);
  const bool brief = fd < 0;
  if (brief) {
    const auto path = devices_.com_device(port);
    if (!path) return std::nullopt;
    bool taken_now = false;
    if (!claim(port, *path, taken_now)) return std::nullopt;
    fd = open_exclusive(port, *path);
    if (fd < 0) {
      if (taken_now) unclaim(port);
      return std::nullopt;
    }
  }
  int bits = 0;
  const bool ok = ::isatty(fd) && ::ioctl(fd, TIOCMGET, &bits) == 0;
  // The lines are read first; a brief descriptor must be closed whatever the outcome, as nothing
  // else holds it.
  if (brief) close_device(fd);
  if (!ok) return std::nullopt;
  ModemLines lines;
  lines.cts = bits & TIOCM_CTS;
  lines.dsr = bits & TIOCM_DSR;
  lines.ri = bits & TIOCM_RNG;
  lines.dcd = bits & TIOCM_CAR;
  return lines;
}

}  // namespace zp
