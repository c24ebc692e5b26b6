// The UUCP lock file protocol declared in uucp_lock.h.
#include "platform/posix/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zp {

namespace {

// Rounds of link, look and stale removal before the taker gives up; each
// round but the last ends with the name gone or changed by another taker.
constexpr int kRounds = 5;
constexpr pid_t kLockGone = -1;  // read_lock: no lock file
constexpr pid_t kNoProcess = 0;  // read_lock: a lock that names no process

std::string reason(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// The device's own name: links followed (a "/dev/modem" that points at
// /dev/ttyS0 is locked as ttyS0, as other programs lock it), then the last
// part of the path.
std::string device_name(const std::string& device) {
  std::string path = device;
  if (char* real = ::realpath(device.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process a lock file names: its text is blanks, the decimal process
// id, and a newline.
pid_t read_lock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? kLockGone : kNoProcess;
  char text[32];
  ssize_t n;
  do {
    n = ::read(fd, text, sizeof text - 1);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return kNoProcess;
  text[n] = '\0';
  const char* p = text;
  while (*p == ' ') ++p;
  long pid = 0;
  const char* digits = p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    pid = pid * 10 + (*p - '0');
    if (pid > INT_MAX) return kNoProcess;
  }
  if (p == digits || pid <= 0) return kNoProcess;
  while (*p == ' ' || *p == '\n' || *p == '\r') ++p;
  return *p == '\0' ? static_cast<pid_t>(pid) : kNoProcess;
}

// A process is there when a signal could be sent to it (a process of
// another user refuses the signal but is there all the same).
bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A temporary file in the lock directory holding the lock's text; its name
// in `name`. Empty reason on success.
std::string write_temporary(const std::string& lock_dir, pid_t self, std::string& name) {
  std::string pattern = lock_dir + "/LTMP.XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return reason(lock_dir, errno);
  name = buffer.data();
  char text[24];
  const int size = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(self));
  ::fchmod(fd, 0644);  // other programs read the holder's process id
  bool ok = write_all(fd, text, static_cast<std::size_t>(size));
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) return {};
  ::unlink(name.c_str());
  return reason(name, err != 0 ? err : EIO);
}

}  // namespace

std::string uucp_lock_path(const std::string& lock_dir, const std::string& device) {
  return lock_dir + "/LCK.." + device_name(device);
}

UucpLockResult take_uucp_lock(const std::string& lock, pid_t self) {
  UucpLockResult result;
  const auto slash = lock.rfind('/');
  const std::string lock_dir = slash == std::string::npos ? "." : lock.substr(0, slash);
  std::string temporary;
  result.reason = write_temporary(lock_dir, self, temporary);
  if (!result.reason.empty()) return result;
  result.reason = lock + ": the lock changed at every look";
  for (int round = 0; round < kRounds; ++round) {
    if (::link(temporary.c_str(), lock.c_str()) == 0) {
      result = {UucpLockResult::State::Taken, true, 0, {}};
      break;
    }
    if (errno != EEXIST) {
      result.reason = reason(lock, errno);
      break;
    }
    const pid_t holder = read_lock(lock);
    if (holder == kLockGone) continue;  // removed since the link: try again
    if (holder == self) {
      result = {UucpLockResult::State::Taken, false, 0, {}};
      break;
    }
    if (holder == kNoProcess) {
      result = {UucpLockResult::State::Unusable, false, 0, {}};
      break;
    }
    if (process_exists(holder)) {
      result = {UucpLockResult::State::Held, false, holder, {}};
      break;
    }
    // Stale. Another taker may have removed it and made its own meanwhile:
    // only a lock that still names the same process is removed.
    if (read_lock(lock) == holder && ::unlink(lock.c_str()) != 0 && errno != ENOENT) {
      result.reason = reason(lock, errno);
      break;
    }
  }
  ::unlink(temporary.c_str());
  return result;
}

void drop_uucp_lock(const std::string& lock, pid_t self) {
  if (read_lock(lock) == self) ::unlink(lock.c_str());
}

}  // namespace zp
