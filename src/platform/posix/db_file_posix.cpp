// POSIX implementation of the file seam.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/db_file.h"

namespace zp {

namespace {

std::atomic<std::uint64_t> calls{0};
void count_call() { calls.fetch_add(1, std::memory_order_relaxed); }

DbStatus io_error(const std::string& what, const std::string& path, int err) {
  return DbStatus::fail(DbCode::IoError, what + " " + path + ": " + std::strerror(err));
}

}  // namespace

std::uint64_t db_file_calls() { return calls.load(std::memory_order_relaxed); }

DbFile::~DbFile() { close(); }

DbFile::DbFile(DbFile&& o) noexcept
    : fd_(o.fd_), read_only_(o.read_only_), path_(std::move(o.path_)), gate_(o.gate_) {
  o.fd_ = -1;
}

DbFile& DbFile::operator=(DbFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    read_only_ = o.read_only_;
    path_ = std::move(o.path_);
    gate_ = o.gate_;
    o.fd_ = -1;
  }
  return *this;
}

DbStatus DbFile::open(const std::string& path, bool read_only) {
  close();
  count_call();
  const int fd = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return DbStatus::fail(DbCode::NotFound, "file not found: " + path);
    return io_error("cannot open", path, errno);
  }
  struct stat st {};
  count_call();
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DbStatus::fail(DbCode::BadArgument, "not a regular file: " + path);
  }
  fd_ = fd;
  read_only_ = read_only;
  path_ = path;
  return DbStatus::success();
}

DbStatus DbFile::create(const std::string& path, bool replace) {
  close();
  count_call();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0666);
  if (fd < 0) return io_error("cannot create", path, errno);
  fd_ = fd;
  read_only_ = false;
  path_ = path;
  return DbStatus::success();
}

void DbFile::close() {
  if (fd_ >= 0) {
    count_call();
    ::close(fd_);
  }
  fd_ = -1;
}

DbStatus DbFile::read_some(std::uint64_t offset, void* data, std::size_t n, std::size_t& got) const {
  got = 0;
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  auto* p = static_cast<char*>(data);
  while (got < n) {
    count_call();
    const ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return io_error("cannot read", path_, errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return DbStatus::success();
}

DbStatus DbFile::read_at(std::uint64_t offset, void* data, std::size_t n) const {
  std::size_t got = 0;
  ZP_TRY(read_some(offset, data, n, got));
  if (got != n) return DbStatus::fail(DbCode::Damaged, "file cut short: " + path_);
  return DbStatus::success();
}

DbStatus DbFile::write_at(std::uint64_t offset, const void* data, std::size_t n) {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (read_only_) return DbStatus::fail(DbCode::IoError, "file opened read-only: " + path_);
  if (gate_ && !gate_->allow_write()) return io_error("cannot write", path_, ENOSPC);
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    count_call();
    const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return io_error("cannot write", path_, errno);
    }
    done += static_cast<std::size_t>(r);
  }
  return DbStatus::success();
}

DbStatus DbFile::size(std::uint64_t& out) const {
  struct stat st {};
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  count_call();
  if (::fstat(fd_, &st) != 0) return io_error("cannot stat", path_, errno);
  out = static_cast<std::uint64_t>(st.st_size);
  return DbStatus::success();
}

DbStatus DbFile::truncate(std::uint64_t size) {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (gate_ && !gate_->allow_write()) return io_error("cannot truncate", path_, ENOSPC);
  count_call();
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return io_error("cannot truncate", path_, errno);
  return DbStatus::success();
}

DbStatus DbFile::sync() {
  count_call();
  if (fd_ >= 0 && ::fsync(fd_) != 0) return io_error("cannot sync", path_, errno);
  return DbStatus::success();
}

void DbFile::start_sync(std::uint64_t offset, std::uint64_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fd_ < 0 || n == 0) return;
  count_call();
  // A refusal only means the later sync() does all the work.
  (void)::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#else
  (void)offset;
  (void)n;
#endif
}

DbStatus DbFile::rename_to(const std::string& target) {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (gate_ && !gate_->allow_write()) return io_error("cannot rename " + path_ + " to", target, ENOSPC);
  return replace_file(path_, target);
}

bool DbFile::names_this_file(const std::string& path) const {
  struct stat mine {}, named {};
  count_call();
  count_call();
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

DbStatus replace_file(const std::string& from, const std::string& to) {
  count_call();
  if (::rename(from.c_str(), to.c_str()) != 0) return io_error("cannot rename " + from + " to", to, errno);
  return DbStatus::success();
}

DbStatus remove_file(const std::string& path) {
  count_call();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return io_error("cannot delete", path, errno);
  return DbStatus::success();
}

std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string temporary_beside(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  char name[64];
  for (unsigned i = 0;; ++i) {
    std::snprintf(name, sizeof name, "ZT%05d%u.TMP", static_cast<int>(::getpid() % 100000), i);
    struct stat st {};
    if (::lstat((prefix + name).c_str(), &st) != 0) break;
  }
  return prefix + name;
}

}  // namespace zp
