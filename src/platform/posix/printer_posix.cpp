/*
 * Sends print jobs either to a back end or straight to a device or regular file, depending on the
 * kind of the target. For the direct kinds the first write of a job opens the port, later writes
 * reuse the descriptor, and end_job closes it. A failed write closes it as well, so the next write
 * opens the port afresh. Between jobs, readiness opens the port just for its question.
 */
#include "platform/posix/printer_posix.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zp {

namespace {

int lp_status(int fd, int& status) { return ::ioctl(fd, LPGETSTATUS, &status); }

bool inside_dev(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

std::string reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

bool uses_backend(PrintKind k) {
  return k == PrintKind::Pdf || k == PrintKind::Cups || k == PrintKind::CupsRaw;
}

}  // namespace

PosixPrinter::PosixPrinter(StatusReader reader)
    : read_status_(reader ? std::move(reader) : StatusReader(lp_status)) {
  ::signal(SIGPIPE, SIG_IGN);
}

PosixPrinter::~PosixPrinter() { close_job(); }

void PosixPrinter::close_job() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PosixPrinter::set_destination(const PrintTarget& target, std::string& error) {
  std::string ignored;
  // This runs while target_ and backend_ still describe the old destination, so the old job ends
  // by its own route. Its error is dropped and does not stop the change.
  end_job(ignored);
  target_ = target;
  backend_.reset();
  backend_error_.clear();
  if (uses_backend(target.kind)) {
    backend_ = make_print_backend(target, pdf_run_, backend_error_);
    if (!backend_) {
      error = backend_error_;
      return false;
    }
    return true;
  }
  if (target.kind != PrintKind::File) return true;
  // Opening and closing at once empties the file and shows that it can be written before any job
  // starts. Later opens append, so they keep what earlier jobs wrote.
  const int fd = ::open(target.where.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = reason(target.where, errno);
    return false;
  }
  ::close(fd);
  return true;
}

int PosixPrinter::open_port(bool& device) const {
  const std::string& path = target_.where;
  // errno is set by hand here because no system call has run, and write builds its message from
  // it.
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  device = exists && !S_ISREG(st.st_mode);
  if (device) return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (!exists && inside_dev(path)) {
    errno = ENODEV;
    return -1;
  }
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
}

std::uint8_t PosixPrinter::status_of(int fd, bool device) const {
  if (!device) return kPrinterReady;
  int status = 0;
  // For example, a raw 0xDF becomes 0x97 after the XOR and 0x90 after the mask, which drops the
  // low three bits.
  if (read_status_(fd, status) == 0) return static_cast<std::uint8_t>((status ^ 0x48) & 0xF8);
  return errno == ENOTTY ? kPrinterReady : kPrinterIoError;
}

PrintReadiness PosixPrinter::readiness() {
  if (uses_backend(target_.kind))
    return backend_ ? backend_->readiness() : PrintReadiness{kPrinterIoError, backend_error_};
  bool device = false;
  // A running job's descriptor is borrowed and must stay open; one opened here is closed again
  // below. Asking about a missing regular file outside /dev creates it, because open_port does.
  const int fd = fd_ >= 0 ? fd_ : open_port(device);
  if (fd < 0) return {kPrinterIoError, {}};
  if (fd_ >= 0) {
    struct stat st {};
    device = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
  }
  const std::uint8_t status = status_of(fd, device);
  if (fd != fd_) ::close(fd);
  return {status, {}};
}

bool PosixPrinter::write(std::string_view bytes, std::string& error) {
  if (uses_backend(target_.kind)) {
    if (!backend_) {
      error = backend_error_;
      return false;
    }
    return backend_->write(bytes, error);
  }
  if (fd_ < 0) {
    bool device = false;
    fd_ = open_port(device);
    if (fd_ < 0) {
      error = reason(target_.where, errno);
      return false;
    }
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      // Each wait gets the whole limit again, so a device that keeps taking a little can hold the
      // call far longer than one limit.
      const int ready = ::poll(&p, 1, kWriteTimeoutMs);
      if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
      error = target_.where + ": the printer takes no more output";
      close_job();
      return false;
    }
    // A write that returns 0 sets no errno, so EIO stands in for the cause. The message is built
    // before close_job, whose close could change errno.
    error = reason(target_.where, n < 0 ? errno : EIO);
    close_job();
    return false;
  }
  return true;
}

bool PosixPrinter::end_job(std::string& error) {
  if (uses_backend(target_.kind)) return backend_ ? backend_->end_job(error) : true;
  const bool had = fd_ >= 0;
  const int result = had ? ::close(fd_) : 0;
  fd_ = -1;
  if (result != 0) {
    error = reason(target_.where, errno);
    return false;
  }
  return true;
}

}  // namespace zp
