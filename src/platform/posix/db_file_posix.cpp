// POSIX implementation of the file seam.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/db_file.h"
#include "platform/file_events.h"
#include "platform/writeback.h"

namespace zp {

namespace {

std::atomic<std::uint64_t> calls{0};
std::atomic<bool> syncs_on{true};
void count_call() { calls.fetch_add(1, std::memory_order_relaxed); }

DbStatus io_error(const std::string& what, const std::string& path, int err) {
  return DbStatus::fail(DbCode::IoError, what + " " + path + ": " + std::strerror(err));
}

// Tells the listener (a test's recorder) of the parts written from `offset`.
void report_parts(int fd, std::uint64_t offset, const std::string_view* parts, std::size_t count) {
  FileEvents* events = file_events();
  if (!events) return;
  for (std::size_t i = 0; i < count; ++i) {
    events->wrote(fd, offset, parts[i]);
    offset += parts[i].size();
  }
}

void report_write(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  if (FileEvents* events = file_events()) events->wrote(fd, offset, std::string_view(static_cast<const char*>(data), n));
}

}  // namespace

void set_db_syncs(bool on) { syncs_on.store(on, std::memory_order_relaxed); }

std::uint64_t db_file_calls() { return calls.load(std::memory_order_relaxed); }

DbFile::~DbFile() { close(); }

DbFile::DbFile(DbFile&& o) noexcept
    : fd_(o.fd_),
      read_only_(o.read_only_),
      path_(std::move(o.path_)),
      gate_(o.gate_),
      window_(o.window_),
      window_length_(o.window_length_),
      known_size_(o.known_size_),
      behind_(std::move(o.behind_)) {
  o.fd_ = -1;
  o.window_ = nullptr;
}

DbFile& DbFile::operator=(DbFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    read_only_ = o.read_only_;
    path_ = std::move(o.path_);
    gate_ = o.gate_;
    window_ = o.window_;
    window_length_ = o.window_length_;
    known_size_ = o.known_size_;
    behind_ = std::move(o.behind_);
    o.fd_ = -1;
    o.window_ = nullptr;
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
  known_size_ = static_cast<std::uint64_t>(st.st_size);
  if (FileEvents* events = file_events()) events->opened(fd, path);
  return DbStatus::success();
}

DbStatus DbFile::create(const std::string& path, bool replace) {
  close();
  count_call();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0666);
  if (fd < 0) return io_error("cannot create", path, errno);
  if (FileEvents* events = file_events()) events->created(fd, path);
  fd_ = fd;
  read_only_ = false;
  path_ = path;
  known_size_ = 0;
  return DbStatus::success();
}

void DbFile::close() {
  end_writeback_behind();
  unmap();
  if (fd_ >= 0) {
    count_call();
    ::close(fd_);
  }
  fd_ = -1;
  known_size_ = 0;
}

bool DbFile::map_window(std::uint64_t length) {
  if (fd_ < 0) return false;
  if (window_) return true;
  if (length == 0 || length > std::numeric_limits<std::size_t>::max()) return false;
  count_call();
  void* m = ::mmap(nullptr, static_cast<std::size_t>(length), read_only_ ? PROT_READ : PROT_READ | PROT_WRITE,
                   MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) return false;
  window_ = static_cast<char*>(m);
  window_length_ = length;
  // The pages are reached in no order (a tree's pages): a page touched for
  // the first time is not read ahead around from the disk (the cached pages
  // around it are mapped with it all the same, which use_window counts).
  ::madvise(m, static_cast<std::size_t>(length), MADV_RANDOM);
  return true;
}

void DbFile::unmap() {
  if (!window_) return;
  count_call();
  ::munmap(window_, static_cast<std::size_t>(window_length_));
  window_ = nullptr;
  window_length_ = 0;
  window_touched_.clear();
  window_pages_ = 0;
  window_misses_ = 0;
}

bool DbFile::in_window(std::uint64_t offset, std::size_t n) const {
  return window_ && n > 0 && offset + n <= known_size_ && offset + n <= window_length_;
}

// Pages touched through the window stay mapped into this process: a window
// on a large index would come to hold all of it resident. The window maps
// at most a few megabytes of distinct pages; a piece on other pages is read
// or written by a system call instead, which costs less than the page fault
// that would map it. Pages touched over and over (a tree's upper pages, the
// header) stay mapped. Once many touches have gone past the window, it lets
// go of its pages and maps those touched next: the pages in use change over
// a long run of changes. The bytes stay in the system's cache of the file
// either way (a page written through the window keeps its change).
//
// A read that faults maps the cached pages around it as well (the system's
// fault-around, 64 KB by default), so it counts the whole aligned group; a
// write maps its own pages only. Reads map only the file's first pages.
namespace {
constexpr std::uint64_t kWindowPage = 4096, kFaultAroundPages = 16;
}  // namespace

bool DbFile::page_mapped(std::uint64_t page) const {
  return page / 64 < window_touched_.size() && (window_touched_[page / 64] >> (page % 64) & 1) != 0;
}

bool DbFile::use_window(std::uint64_t offset, std::size_t n, bool reading) const {
  constexpr std::uint64_t kResidentPages = 2048, kMissesBeforeRelease = 4 * kResidentPages;
  if (!in_window(offset, n)) return false;
  if (all_mapped(offset, n)) return true;
  std::uint64_t first = offset / kWindowPage, last = (offset + n - 1) / kWindowPage;
  // A read maps pages only at the start of the file, where the header is
  // that every lock reads; elsewhere the pages a reader wants are seldom
  // wanted again soon, and those a writer comes back to it has written.
  if (reading) {
    if (first >= kFaultAroundPages) return false;
    // The group is aligned in memory, which the window's start may not be:
    // the first two groups of pages count, whichever the fault maps.
    first = 0;
    last = std::max(last, std::min(2 * kFaultAroundPages - 1, (std::min(window_length_, known_size_) - 1) / kWindowPage));
  }
  std::uint64_t unmapped = 0;
  for (std::uint64_t page = first; page <= last; ++page) unmapped += page_mapped(page) ? 0 : 1;
  if (window_pages_ + unmapped > kResidentPages) {
    if (++window_misses_ < kMissesBeforeRelease) return false;
    window_misses_ = 0;
    window_pages_ = 0;
    std::fill(window_touched_.begin(), window_touched_.end(), 0);
    const std::uint64_t span = std::min(window_length_, known_size_);
    count_call();
    (void)::madvise(window_, static_cast<std::size_t>(span), MADV_DONTNEED);
    unmapped = last - first + 1;
  }
  if (window_touched_.size() <= last / 64) window_touched_.resize(last / 64 + 1, 0);
  for (std::uint64_t page = first; page <= last; ++page) window_touched_[page / 64] |= std::uint64_t{1} << (page % 64);
  window_pages_ += unmapped;
  return true;
}

bool DbFile::all_mapped(std::uint64_t offset, std::size_t n) const {
  if (!in_window(offset, n)) return false;
  for (std::uint64_t page = offset / kWindowPage; page <= (offset + n - 1) / kWindowPage; ++page)
    if (!page_mapped(page)) return false;
  return true;
}

bool DbFile::copy_if_mapped(std::uint64_t offset, void* data, std::size_t n) const {
  if (!all_mapped(offset, n)) return false;
  std::memcpy(data, window_ + offset, n);
  return true;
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
  known_size_ = std::max(known_size_, offset + got);
  return DbStatus::success();
}

DbStatus DbFile::read_at(std::uint64_t offset, void* data, std::size_t n) const {
  std::size_t got = 0;
  ZP_TRY(read_some(offset, data, n, got));
  if (got != n) return DbStatus::fail(DbCode::Damaged, "file cut short: " + path_);
  return DbStatus::success();
}

DbStatus DbFile::peek_at(std::uint64_t offset, void* data, std::size_t n) const {
  if (!use_window(offset, n, true)) return read_at(offset, data, n);
  std::memcpy(data, window_ + offset, n);
  return DbStatus::success();
}

DbStatus DbFile::check_writable() {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (read_only_) return DbStatus::fail(DbCode::IoError, "file opened read-only: " + path_);
  if (gate_ && !gate_->allow_write()) return io_error("cannot write", path_, ENOSPC);
  return DbStatus::success();
}

DbStatus DbFile::write_at(std::uint64_t offset, const void* data, std::size_t n) {
  ZP_TRY(check_writable());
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
  known_size_ = std::max(known_size_, offset + n);
  report_write(fd_, offset, data, n);
  return DbStatus::success();
}

DbStatus DbFile::write_gathered(std::uint64_t offset, const std::string_view* parts, std::size_t count) {
  ZP_TRY(check_writable());
  ZP_TRY(gathered_call(offset, parts, count));
  report_parts(fd_, offset, parts, count);
  return DbStatus::success();
}

DbStatus DbFile::write_staged(std::uint64_t offset, const std::string_view* parts, std::size_t count) {
  ZP_TRY(check_writable());
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += parts[i].size();
  if (use_window(offset, total, false)) {
    for (std::size_t i = 0, at = 0; i < count; at += parts[i].size(), ++i)
      std::memcpy(window_ + offset + at, parts[i].data(), parts[i].size());
  } else {
    ZP_TRY(gathered_call(offset, parts, count));
  }
  report_parts(fd_, offset, parts, count);
  return DbStatus::success();
}

DbStatus DbFile::write_in_place(std::uint64_t offset, const void* data, std::size_t n) {
  if (!use_window(offset, n, false)) return write_at(offset, data, n);
  ZP_TRY(check_writable());
  const auto* from = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n;) {
    char* to = window_ + offset + i;
    if ((offset + i) % 4 == 0 && n - i >= 4) {
      // One aligned store of the four bytes as they are.
      std::uint32_t word;
      std::memcpy(&word, from + i, 4);
      __atomic_store_n(reinterpret_cast<std::uint32_t*>(to), word, __ATOMIC_RELAXED);
      i += 4;
    } else {
      *to = static_cast<char>(from[i]);
      ++i;
    }
  }
  report_write(fd_, offset, data, n);
  return DbStatus::success();
}

DbStatus DbFile::gathered_call(std::uint64_t offset, const std::string_view* parts, std::size_t count) {
  constexpr std::size_t kParts = IOV_MAX < 1024 ? IOV_MAX : 1024;
  iovec iov[kParts];
  std::size_t next = 0, skip = 0;  // the first part not yet all written, and its bytes written
  while (true) {
    while (next < count && parts[next].size() == skip) {
      ++next;
      skip = 0;
    }
    if (next == count) {
      known_size_ = std::max(known_size_, offset);
      return DbStatus::success();
    }
    std::size_t n = 0;
    for (std::size_t i = next; i < count && n < kParts; ++i, ++n) {
      const std::size_t from = i == next ? skip : 0;
      iov[n].iov_base = const_cast<char*>(parts[i].data() + from);
      iov[n].iov_len = parts[i].size() - from;
    }
    count_call();
    const ssize_t r = ::pwritev(fd_, iov, static_cast<int>(n), static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      return io_error("cannot write", path_, errno);
    }
    if (r == 0) return io_error("cannot write", path_, EIO);
    offset += static_cast<std::uint64_t>(r);
    // Step over what went out, part by part.
    for (auto done = static_cast<std::size_t>(r); done > 0;) {
      const std::size_t left = parts[next].size() - skip;
      if (done < left) {
        skip += done;
        break;
      }
      done -= left;
      ++next;
      skip = 0;
    }
  }
}

// The size from a seek to the end, not a stat: the seam reads and writes
// at given offsets only, so the descriptor's own offset means nothing, and
// the seek is lighter than a stat (no attributes copied out, and the file's
// change times are not asked for, which would make the next write keep
// them to the nanosecond).
DbStatus DbFile::size(std::uint64_t& out) const {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  count_call();
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return io_error("cannot find the size of", path_, errno);
  out = known_size_ = static_cast<std::uint64_t>(end);
  return DbStatus::success();
}

DbStatus DbFile::extend_to(std::uint64_t size) {
  ZP_TRY(check_writable());
  if (size <= known_size_) return DbStatus::success();
  count_call();
  const int err = ::posix_fallocate(fd_, static_cast<off_t>(known_size_), static_cast<off_t>(size - known_size_));
  if (err != 0) return io_error("cannot extend", path_, err);
  known_size_ = size;
  if (FileEvents* events = file_events()) events->resized(fd_, size);
  return DbStatus::success();
}

DbStatus DbFile::truncate(std::uint64_t size) {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (gate_ && !gate_->allow_write()) return io_error("cannot truncate", path_, ENOSPC);
  count_call();
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return io_error("cannot truncate", path_, errno);
  known_size_ = size;
  if (FileEvents* events = file_events()) events->resized(fd_, size);
  return DbStatus::success();
}

DbStatus DbFile::sync() {
  end_writeback_behind();
  if (fd_ < 0 || !syncs_on.load(std::memory_order_relaxed)) return DbStatus::success();
  count_call();
  if (::fdatasync(fd_) != 0) return io_error("cannot sync", path_, errno);
  if (FileEvents* events = file_events()) events->synced(fd_);
  return DbStatus::success();
}

void DbFile::start_sync(std::uint64_t offset, std::uint64_t n) {
  if (fd_ < 0 || n == 0) return;
  count_call();
  start_writeback(fd_, offset, n);
}

void DbFile::start_sync_behind(std::uint64_t end) {
  if (fd_ < 0) return;
  if (!behind_) behind_ = std::make_unique<BackgroundWriteback>(BackgroundWriteback::Cached::Kept);
  behind_->written(fd_, end);
}

// The thread started the rest and has ended: the descriptor may be synced
// or closed.
void DbFile::end_writeback_behind() {
  if (behind_) behind_->finish();
}

DbStatus DbFile::rename_to(const std::string& target) {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (gate_ && !gate_->allow_write()) return io_error("cannot rename " + path_ + " to", target, ENOSPC);
  return replace_file(path_, target);
}

DbStatus DbFile::link_to(const std::string& target) {
  if (fd_ < 0) return DbStatus::fail(DbCode::NotOpen, "file not open");
  if (gate_ && !gate_->allow_write()) return io_error("cannot link " + path_ + " to", target, ENOSPC);
  count_call();
  if (::link(path_.c_str(), target.c_str()) == 0) return DbStatus::success();
  if (errno == EEXIST) return DbStatus::fail(DbCode::BadArgument, "file exists: " + target);
  return io_error("cannot link " + path_ + " to", target, errno);
}

bool DbFile::names_this_file(const std::string& path) const {
  struct stat mine {}, named {};
  count_call();
  count_call();
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

namespace {

// Puts the directory's names, as they stand, on the disk: a rename (and
// the creation of the file renamed, and any removal before it) survives a
// power cut only once its directory is synced.
DbStatus sync_directory_of(const std::string& path) {
  if (!syncs_on.load(std::memory_order_relaxed)) return DbStatus::success();
  const std::string dir = directory_of(path);
  count_call();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return io_error("cannot open the directory", dir, errno);
  count_call();
  const int r = ::fsync(fd);
  const int err = errno;
  count_call();
  ::close(fd);
  if (r != 0) return io_error("cannot sync the directory", dir, err);
  if (FileEvents* events = file_events()) events->synced_directory(dir);
  return DbStatus::success();
}

}  // namespace

DbStatus replace_file(const std::string& from, const std::string& to) {
  count_call();
  if (::rename(from.c_str(), to.c_str()) != 0) return io_error("cannot rename " + from + " to", to, errno);
  if (FileEvents* events = file_events()) events->renamed(from, to);
  if (directory_of(from) != directory_of(to)) ZP_TRY(sync_directory_of(from));
  return sync_directory_of(to);
}

DbStatus remove_file(const std::string& path) {
  count_call();
  if (::unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return DbStatus::success();
    return io_error("cannot delete", path, errno);
  }
  if (FileEvents* events = file_events()) events->removed(path);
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
