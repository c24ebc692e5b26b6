// POSIX side of the file functions declared in files.h.
#include "platform/files.h"
#include "platform/file_events.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zp {

namespace {

// Folds A to Z only, whatever the locale. Bytes above 127 pass unchanged, so accented letters that
// differ in case do not match.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

std::string os_error(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// The directory part of a path ("" for the current directory, "/" for the
// root) and its last component.
struct SplitPath {
  std::string dir;
  std::string leaf;
};

// "a/b.txt" gives "a" and "b.txt", "/etc" gives "/" and "etc". A trailing slash, as in "a/", gives
// an empty leaf, which resolve_path and FileWriter::open test for.
SplitPath split_path(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The reverse of split_path: a directory that ends in a slash gets no second one, so "/" and "etc"
// give "/etc".
std::string join_path(const std::string& dir, const std::string& leaf) {
  if (dir.empty()) return leaf;
  if (dir.back() == '/') return dir + leaf;
  return dir + "/" + leaf;
}

// Looks at the entry itself, not at what a link points to, so a dangling link counts as present.
bool lstat_ok(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
  // nothing.
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// One write may take only part of the data, so the rest is offered again until none is left. On
// false, errno still holds the reason, and part of the data may be in the file.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A rename is sure to outlast a power cut only once the directory is synced. A failure here is not
// reported to the caller: the new file is already in place. The listener hears only of a sync that
// succeeded.
void sync_directory(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (FileEvents* events = file_events(); events && synced) events->synced_directory(dir.empty() ? "." : dir);
}

bool glob_match(std::string_view pat, std::string_view s) {
  // Iterative match with one back-track point for the last "*".
  std::size_t p = 0, i = 0, star = std::string_view::npos, mark = 0;
  while (i < s.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = i;
    } else if (p < pat.size() && (pat[p] == '?' || ascii_lower(pat[p]) == ascii_lower(s[i]))) {
      ++p;
      ++i;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character and tries again behind it. With "*ab" on "aab",
      // the star first takes nothing and "b" fails on the second "a"; the star then takes one "a"
      // and "ab" matches the rest.
      p = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // Only stars may be left over, since they match nothing as well; a "?" or a letter still waiting
  // means the name was too short.
  return p == pat.size();
}

// Splits at the last dot: "a.b.txt" gives "a.b" and "txt". Without a dot the extension is empty,
// which "*" matches. The views point into the argument.
std::pair<std::string_view, std::string_view> name_and_extension(std::string_view s) {
  const auto dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

std::string resolve(const std::string& dir, const std::string& name) {
  if (!name.empty() && name.front() == '/') return resolve_path(name);
  return resolve_path(join_path(dir, name));
}

// Calls itself on the directory part, dropping one component each time, until it meets a part that
// exists as spelled, the root or a bare name. It reports no error: a path that cannot be found
// comes back usable for creating.
std::string resolve_path(const std::string& path) {
  struct stat st;
  // An exact spelling wins without a directory scan, even when other entries differ from it only
  // in case.
  if (path.empty() || lstat_ok(path, st)) return path;
  const SplitPath parts = split_path(path);
  if (parts.leaf.empty() || parts.leaf == "." || parts.leaf == "..") return path;
  // The directories on the way are typed without regard to case as well.
  const std::string dir =
      (parts.dir.empty() || parts.dir == "/") ? parts.dir : resolve_path(parts.dir);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  // A missing or unreadable directory is left for the caller's own open or stat to report.
  if (!d) return join_path(dir, parts.leaf);
  std::string found;
  int matches = 0;
  while (const dirent* e = ::readdir(d)) {
    if (same_without_case(e->d_name, parts.leaf)) {
      found = e->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  // With both "A.txt" and "a.TXT" present, "a.txt" is ambiguous: the name stays as typed rather
  // than picking whichever entry was read last.
  return join_path(dir, matches == 1 ? found : parts.leaf);
}

bool file_exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(resolve_path(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directory_exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(resolve_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The paths are used as spelled, without the lookup that ignores case. The device is compared too,
// since inode numbers are unique only within one file system.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileResult current_directory(std::string& out) {
  std::string buf(256, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return FileResult::failure(std::strerror(errno));
    buf.resize(buf.size() * 2);
  }
  // Assigning from the C string drops the unused zero bytes at the end of the buffer.
  out = buf.c_str();
  return FileResult::success();
}

FileResult executable_path(std::string& out) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return FileResult::failure(os_error("Cannot read", "/proc/self/exe", errno));
    // readlink neither ends the text with a zero nor tells that it cut it. A result that fills all
    // 256 bytes may be incomplete; only a shorter one is known to be whole.
    if (static_cast<std::size_t>(n) < buf.size()) {
      out.assign(buf.data(), static_cast<std::size_t>(n));
      return FileResult::success();
    }
    buf.resize(buf.size() * 2);  // the link may have been cut: read it again, wider
  }
}

FileResult copy_file(const std::string& from, const std::string& to, const CopyProgress& progress) {
  const std::string source = resolve_path(from);
  // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer, so that the test
  // for a plain file below can refuse it.
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.fd < 0) return FileResult::failure(os_error("Cannot open", source, errno));
  struct stat st;
  if (::fstat(in.fd, &st) != 0) return FileResult::failure(os_error("Cannot open", source, errno));
  if (!S_ISREG(st.st_mode)) return FileResult::failure(source + " is not a plain file");
  FileWriter out;
  // Any return before commit() destroys the writer, which removes its temporary file and leaves
  // the old target alone.
  if (FileResult r = out.open(to); !r) return r;
  // Must follow open(), which clears the mode or takes it from the file being replaced.
  out.set_mode(st.st_mode & 07777);
  // Pieces of the writer's buffer size go to the new file as they are read.
  std::vector<char> buf(FileWriter::kBufferSize);
  std::uint64_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(in.fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileResult::failure(os_error("Cannot read", source, errno));
    }
    if (n == 0) return out.commit();
    out.write(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    // write() returns nothing, so its failure is picked up here instead of reading the rest of the
    // source in vain.
    if (!out.status()) return out.status();
    copied += static_cast<std::uint64_t>(n);
    // The size was taken at the start, but the loop reads to the end of the file, so a source that
    // grows meanwhile can take the count past it.
    if (progress) progress(copied, static_cast<std::uint64_t>(st.st_size));
  }
}

FileResult rename_file(const std::string& from, const std::string& to) {
  const std::string source = resolve_path(from);
  struct stat st;
  // Tests the entry itself, so a symbolic link is renamed as a link, even a dangling one.
  if (!lstat_ok(source, st)) return FileResult::failure(os_error("Cannot rename", source, errno));
  std::string target = resolve_path(to);
  // A rename that only changes the case of the name finds the source itself.
  if (target == source) target = to;
  // When "a.txt" is renamed to "A.TXT", the lookup of the new name found "a.txt", and the target
  // was put back to "A.TXT". The test now sees a separate entry only if one is spelled exactly so.
  if (target != source && lstat_ok(target, st))
    return FileResult::failure("Cannot rename " + source + ": " + target + " already exists");
  if (::rename(source.c_str(), target.c_str()) != 0)
    return FileResult::failure(os_error("Cannot rename", source, errno));
  return FileResult::success();
}

// Unlike rename_file, this makes no test for an existing target. A target that is a symbolic link
// is itself replaced, whereas FileWriter replaces the file behind it.
FileResult move_over(const std::string& from, const std::string& to) {
  const std::string source = resolve_path(from);
  const std::string target = resolve_path(to);
  if (::rename(source.c_str(), target.c_str()) != 0)
    return FileResult::failure(os_error("Cannot rename", source, errno));
  return FileResult::success();
}

FileResult delete_file(const std::string& path) {
  const std::string target = resolve_path(path);
  struct stat st;
  // The link itself is examined, so a link to a directory is not refused as one: only the link is
  // removed.
  if (!lstat_ok(target, st)) return FileResult::failure(os_error("Cannot delete", target, errno));
  if (S_ISDIR(st.st_mode)) return FileResult::failure(target + " is a directory");
  if (::unlink(target.c_str()) != 0)
    return FileResult::failure(os_error("Cannot delete", target, errno));
  return FileResult::success();
}

FileResult make_directory(const std::string& path) {
  if (path.empty()) return FileResult::failure("No directory name given");
  // The lookup makes "Data" find an existing "DATA", so mkdir fails instead of creating a twin
  // that differs only in case.
  const std::string target = resolve_path(path);
  if (::mkdir(target.c_str(), 0777) != 0)
    return FileResult::failure(os_error("Cannot create directory", target, errno));
  return FileResult::success();
}

bool dos_match(std::string_view pattern, std::string_view name) {
  // Without a dot the pattern covers the whole name: "*" matches "a.txt", but "README" does not
  // match "readme.txt".
  if (pattern.find('.') == std::string_view::npos) return glob_match(pattern, name);
  const auto [pat_name, pat_ext] = name_and_extension(pattern);
  const auto [base, ext] = name_and_extension(name);
  return glob_match(pat_name, base) && glob_match(pat_ext, ext);
}

std::vector<std::string> list_files(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  const std::string where = resolve_path(dir.empty() ? "." : dir);
  DIR* d = ::opendir(where.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // The test for a leading dot also drops "." and "..", and the temporary files of FileWriter.
    if (name.empty() || name.front() == '.' || !dos_match(pattern, name)) continue;
    struct stat st;
    // stat follows links: a link to a plain file is listed, a dangling one is not.
    if (::stat(join_path(where, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(name);
  }
  ::closedir(d);
  // Names that differ only in case fall back to byte order, "A" before "a", so the result does not
  // depend on the order the directory gives.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto less = [](char x, char y) { return ascii_lower(x) < ascii_lower(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return false;
    return a < b;
  });
  return names;
}

FileResult read_file(const std::string& path, std::string& out, std::size_t limit) {
  out.clear();
  const std::string source = resolve_path(path);
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.fd < 0) return FileResult::failure(os_error("Cannot open", source, errno));
  struct stat st;
  if (::fstat(in.fd, &st) != 0) return FileResult::failure(os_error("Cannot open", source, errno));
  if (S_ISDIR(st.st_mode)) return FileResult::failure(source + " is a directory");
  if (!S_ISREG(st.st_mode)) return FileResult::failure(source + " is not a plain file");
  const auto too_large = [&] {
    out.clear();
    return FileResult::failure(source + " is larger than " + std::to_string(limit) + " bytes");
  };
  // Tested before the reserve, so an oversized file costs no memory. A file of exactly the limit
  // passes.
  if (static_cast<std::uintmax_t>(st.st_size) > limit) return too_large();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved at once, because later calls may change errno.
      const int err = errno;
      out.clear();
      return FileResult::failure(os_error("Cannot read", source, err));
    }
    if (n == 0) return FileResult::success();
    // The file may grow while it is read; the limit holds all the same.
    if (out.size() + static_cast<std::size_t>(n) > limit) return too_large();
    out.append(buf, static_cast<std::size_t>(n));
  }
}

FileResult write_file(const std::string& path, std::string_view data) {
  FileWriter out;
  if (FileResult r = out.open(path); !r) return r;
  out.write(data);
  // No test is needed after write(): a failure there is kept, and commit() returns it.
  return out.commit();
}

// ---- FileWriter ------------------------------------------------------------

FileWriter::~FileWriter() { abandon(); }

FileResult FileWriter::open(const std::string& path) {
  // Shared by the writers of the process and atomic, so two threads never draw the same number at
  // once; the process id in the name keeps processes apart.
  static std::atomic<unsigned> counter{0};
  abandon();
  buffer_.clear();
  has_mode_ = false;
  written_ = 0;
  target_ = resolve_path(path);
  struct stat st {};
  // stat follows links, so behind a link these are the bits of the file that gets replaced.
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return status_ = FileResult::failure(target_ + " is a directory");
    has_mode_ = true;
    mode_ = st.st_mode & 07777;
  }
  // A link stays a link: the file it points to gets the new contents.
  real_ = target_;
  if (lstat_ok(target_, st) && S_ISLNK(st.st_mode)) {
    if (char* p = ::realpath(target_.c_str(), nullptr)) {
      real_ = p;
      // Called with a null buffer, realpath allocates the result, and the caller must free it.
      std::free(p);
    }
  }
  // The temporary file goes beside the real file, not beside a link to it, because a rename cannot
  // cross file systems.
  const SplitPath parts = split_path(real_);
  if (parts.leaf.empty()) return status_ = FileResult::failure("No file name in " + target_);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    std::string name(".");
    // The cut keeps the name within the usual 255 bytes: a dot, 200 bytes of the name, ".tmp", two
    // numbers of at most ten digits and an underscore come to 226.
    name.append(parts.leaf, 0, 200);
    name += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    temp_ = join_path(parts.dir, name);
    // O_EXCL refuses a name that exists, so a leftover temporary file is never overwritten; the
    // loop then tries the next number. Other errors end the loop.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (FileEvents* events = file_events(); events && fd_ >= 0) events->created(fd_, temp_);
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    return status_ = FileResult::failure(os_error("Cannot write", target_, err));
  }
  return status_ = FileResult::success();
}

void FileWriter::set_mode(unsigned bits) {
  has_mode_ = true;
  mode_ = bits & 07777;
}

void FileWriter::write(std::string_view data) {
  // After a failure the descriptor is -1, so later pieces are dropped and the first error stays in
  // the status.
  if (fd_ < 0) return;
  // A piece of exactly 1 MiB still fits an empty buffer and is kept there. The next such piece
  // sends it out first, so the bytes stay in order, and then goes to the file directly.
  if (would_flush(data.size())) {
    flush();
    // The flush may have failed, which closes the file.
    if (fd_ < 0) return;
    // A piece as large as the buffer goes to the file as it stands.
    if (data.size() >= kBufferSize) {
      if (!write_all(fd_, data)) fail(errno);
      else wrote(data);
      return;
    }
  }
  buffer_.append(data);
}

void FileWriter::flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  if (!write_all(fd_, buffer_)) fail(errno);
  else wrote(buffer_);
  buffer_.clear();
}

// The disk is told to start on what was written as the copy goes on, from
// a thread of its own, so that the sync before the rename finds little left
// to do: a large copy costs about what the copy alone does.
void FileWriter::wrote(std::string_view data) {
  // The listener needs the offset where the piece starts, so it is told before written_ moves on;
  // the writeback gets the new end.
  if (FileEvents* events = file_events()) events->wrote(fd_, written_, data);
  written_ += data.size();
  writeback_.written(fd_, written_);
}

void FileWriter::fail(int err) {
  // Must come before the status is set, since abandon() puts its own message there and would hide
  // the cause.
  abandon();
  status_ = FileResult::failure(os_error("Cannot write", target_, err));
}

FileResult FileWriter::commit() {
  flush();
  // Done before the descriptor is closed, here as in abandon(), because the background thread was
  // given that descriptor.
  writeback_.finish();
  // Returns the kept failure, or after an earlier commit the result of that one.
  if (fd_ < 0) return status_;
  // The umask limited the bits at creation; fchmod sets them exactly. It comes before the sync so
  // that the sync covers them too.
  if (has_mode_ && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) {
    fail(errno);
    return status_;
  }
  // The contents must reach the disk before the rename; otherwise a power cut could leave the
  // target's name on an incomplete file.
  if (::fsync(fd_) != 0) {
    fail(errno);
    return status_;
  }
  if (FileEvents* events = file_events()) events->synced(fd_);
  const int fd = fd_;
  // Cleared before the close, so that no later abandon() closes a number that may by then belong
  // to another file.
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.c_str(), real_.c_str()) != 0) {
    // fail() would not do here: with fd_ already -1, abandon() returns before it removes the
    // temporary file.
    const int err = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    return status_ = FileResult::failure(os_error("Cannot write", target_, err));
  }
  // Reported before temp_ is cleared, as the listener is given the old name.
  if (FileEvents* events = file_events()) events->renamed(temp_, real_);
  temp_.clear();
  sync_directory(split_path(real_).dir);
  return status_;
}

void FileWriter::abandon() {
  buffer_.clear();
  writeback_.finish();
  // With no file open the status is left as it is, so a kept failure or a finished commit is not
  // overwritten.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (::unlink(temp_.c_str()) == 0)
    if (FileEvents* events = file_events()) events->removed(temp_);
  temp_.clear();
  // A commit() after this reports a failure, not an empty success.
  status_ = FileResult::failure("Nothing written to " + target_);
}

// ---- LineReader ------------------------------------------------------------

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

FileResult LineReader::open(const std::string& path, std::size_t line_limit) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = resolve_path(path);
  limit_ = line_limit;
  // Held locally until the checks pass: a refused file is closed on return, and fd_ stays -1, so
  // next() gives nothing.
  Fd in(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.fd < 0) return status_ = FileResult::failure(os_error("Cannot open", path_, errno));
  struct stat st;
  if (::fstat(in.fd, &st) != 0) return status_ = FileResult::failure(os_error("Cannot open", path_, errno));
  if (S_ISDIR(st.st_mode)) return status_ = FileResult::failure(path_ + " is a directory");
  if (!S_ISREG(st.st_mode)) return status_ = FileResult::failure(path_ + " is not a plain file");
  fd_ = in.release();
  buffer_.resize(kBlockSize);
  return rewind();
}

FileResult LineReader::rewind() {
  // The buffer positions and the file offset go back together; the bytes buffered before no longer
  // count.
  begin_ = scanned_ = end_ = 0;
  eof_ = unended_ = false;
  // Keeps the message of a failed open().
  if (fd_ < 0) return status_;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return status_ = FileResult::failure(os_error("Cannot read", path_, errno));
  return status_ = FileResult::success();
}

// Relies on begin_ <= scanned_ <= end_: the bytes from begin_ to end_ are not yet given out, and
// those before scanned_ hold no line feed.
bool LineReader::next(std::string_view& line) {
  if (fd_ < 0 || !status_) return false;
  for (;;) {
    // Fetched anew each round, because fill() may grow the buffer and so move it.
    const char* data = buffer_.data();
    // Starts at scanned_, so a line spanning many blocks is not searched from its beginning after
    // each read.
    if (const void* nl = std::memchr(data + scanned_, '\n', end_ - scanned_)) {
      const auto stop = static_cast<std::size_t>(static_cast<const char*>(nl) - data);
      line = take(stop);
      unended_ = false;
      return line.size() <= limit_ || too_long();
    }
    scanned_ = end_;
    if (eof_) {
      // A text that ends in a line feed has nothing left here, so no extra empty line is given.
      if (begin_ == end_) return false;
      // This line does not go through take(), so a carriage return at its end is kept.
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = scanned_ = end_;
      unended_ = true;
      return line.size() <= limit_ || too_long();
    }
    // The line so far, and a carriage return that may end it.
    if (end_ - begin_ > limit_ + 1) return too_long();
    if (!fill()) return false;
  }
}

// The failure stays in the status, so next() returns false from then on, until rewind() or open()
// sets it anew.
bool LineReader::too_long() {
  return fail(FileResult::failure(path_ + " has a line longer than " + std::to_string(limit_) + " bytes"));
}

// The line from begin_ to its line feed at `stop`, without a carriage
// return before it.
std::string_view LineReader::take(std::size_t stop) {
  // For "ab\r\n" at the front, stop is 3: the line is "ab" and the next one begins at 4. The view
  // points into the buffer, which a later fill() may overwrite.
  std::string_view line(buffer_.data() + begin_, stop - begin_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  begin_ = scanned_ = stop + 1;
  return line;
}

// Reads the next block behind the bytes not yet given out (moved to the
// front first, the buffer grown for a long line): false on a failure.
bool LineReader::fill() {
  // All three positions shift by the same amount: with begin_ at 100 and the others at 150, they
  // become 0, 50 and 50.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  // There is always room for a whole block, so a read of zero bytes means the end of the file,
  // never a full buffer.
  if (buffer_.size() - end_ < kBlockSize) buffer_.resize(end_ + kBlockSize);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(FileResult::failure(os_error("Cannot read", path_, errno)));
    // Not a failure: next() searches once more and then gives out what remains.
    if (n == 0) eof_ = true;
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

// Always returns false, so that callers can store the error and return in one statement.
bool LineReader::fail(FileResult r) {
  status_ = std::move(r);
  return false;
}

}  // namespace zp
