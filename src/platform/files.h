// File functions of the run time: the one case-insensitive name resolver
// that every open goes through, existence tests, copy, rename, delete,
// directory creation, listings by a DOS-style pattern, whole-file read and
// write, and the streaming writer and line reader for texts of any size. Every function that takes a path resolves its last component
// with `resolve`, so "zulmodem.dat" finds "ZULMODEM.DAT". Writes and copies
// go to a temporary file in the target directory that is synced and then
// renamed over the target, so a failure (full disk, write error) leaves the
// old file as it was. Failures come back as a FileResult with a message that
// names the file; nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/writeback.h"

namespace zp {

struct FileResult {
  bool ok = true;
  std::string message;  // what went wrong, for the operator; empty on success

  static FileResult success() { return {}; }
  static FileResult failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

// The path of `name` inside `dir`: an entry spelled exactly so wins, else
// the only entry of the directory that matches without regard to case, else
// the name as given (for creating). An empty `dir` is the current directory
// and gives the name alone. Directory parts are looked up the same way, so
// "zulpager/data.dlm" finds "ZULPAGER/DATA.DLM".
std::string resolve(const std::string& dir, const std::string& name);
// The same for a whole path.
std::string resolve_path(const std::string& path);

// True when the path names a file that is not a directory.
bool file_exists(const std::string& path);
bool directory_exists(const std::string& path);
// True when both paths name one existing file or directory (the same device
// and inode), however they are spelled; false when either is missing.
bool same_file(const std::string& a, const std::string& b);
// The process's current directory, or a failure naming why it cannot be read.
FileResult current_directory(std::string& out);
// The path of the running executable as the system knows it
// (/proc/self/exe), or a failure naming why it cannot be read.
FileResult executable_path(std::string& out);

// A byte-for-byte copy of `from` to `to`, replacing `to`; the copy keeps the
// source's permission bits. `progress`, when given, is told the bytes
// copied so far and the source's size after each piece.
using CopyProgress = std::function<void(std::uint64_t copied, std::uint64_t size)>;
FileResult copy_file(const std::string& from, const std::string& to,
                     const CopyProgress& progress = {});
// Renames a file; refuses when `to` exists already, so nothing is lost.
FileResult rename_file(const std::string& from, const std::string& to);
// Renames a file over `to` in one step, replacing it: whoever opens `to`
// afterwards opens the file that was `from` (and meets the locks already
// held on it). Both must be on one file system.
FileResult move_over(const std::string& from, const std::string& to);
// Deletes a file (not a directory).
FileResult delete_file(const std::string& path);
// Creates one directory; fails when it exists, its parent is missing or the
// path is empty.
FileResult make_directory(const std::string& path);

// True when the DOS-style pattern ("*.TXT", "ZUL*.*", "A?.DLM") matches the
// file name without regard to case. A pattern with a dot matches the name and
// the extension (after the last dot) separately, so "*.*" also matches names
// without an extension; "*" stands for any run of characters, "?" for one.
bool dos_match(std::string_view pattern, std::string_view name);
// The names of the plain files in `dir` that match the pattern, sorted by
// name without regard to case. Hidden entries (names starting with ".") and
// directories are left out; a missing directory gives an empty list.
std::vector<std::string> list_files(const std::string& dir, std::string_view pattern);

inline constexpr std::size_t kDefaultReadLimit = 64u * 1024 * 1024;
// Reads the whole file into `out`; an error for a missing or unreadable file,
// a directory, or a file larger than `limit` bytes (then `out` is left empty).
FileResult read_file(const std::string& path, std::string& out,
                     std::size_t limit = kDefaultReadLimit);
// Replaces the file's contents with `data` through a synced temporary file in
// the same directory; on any failure the old file stays untouched. A symbolic
// link is kept and the file it points to is replaced. (One FileWriter.)
FileResult write_file(const std::string& path, std::string_view data);

// A new version of a file written in pieces: the bytes go through a buffer
// into a temporary file beside the target, and commit() syncs it, gives it
// the permission bits of the file it replaces and renames it over the
// target, as write_file does. Until then the old file stays as it was. The
// first failure (the open, a write, the sync, the rename) is kept with the
// message write_file would give; it removes the temporary file, later
// writes are dropped and commit() gives it. A writer destroyed before its
// commit removes its temporary file.
class FileWriter {
 public:
  static constexpr std::size_t kBufferSize = 1024 * 1024;

  FileWriter() = default;
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Starts the new version of the file at `path` (resolved like every path
  // here). A directory is refused; behind a symbolic link, the file it
  // points to is replaced and the link kept.
  FileResult open(const std::string& path);
  // The permission bits the new file gets instead of those of the file it
  // replaces (a new file gets the default ones).
  void set_mode(unsigned bits);
  // Adds bytes; whenever the buffer would overflow it goes to the file.
  void write(std::string_view data);
  // True when writing `more` bytes sends the buffer to the file, so that a
  // caller holding a lock can let go of it first.
  bool would_flush(std::size_t more) const { return buffer_.size() + more > kBufferSize; }
  // Writes the buffered bytes, syncs, renames over the target: the status.
  FileResult commit();
  // Drops everything written so far; the old file stays.
  void abandon();
  // Ok while nothing has failed.
  const FileResult& status() const { return status_; }

 private:
  void flush();
  void fail(int err);
  void wrote(std::string_view data);

  int fd_ = -1;
  std::uint64_t written_ = 0;  // bytes written to the new file so far
  BackgroundWriteback writeback_;
  std::string target_;  // the path as resolved, for the messages
  std::string real_;    // the file that is replaced (behind a link)
  std::string temp_;
  bool has_mode_ = false;
  unsigned mode_ = 0;
  std::string buffer_;
  FileResult status_ = FileResult::failure("No file open for writing");
};

// A text file read line by line in large blocks, so a text of any size is
// read in bounded memory. A line ends at a line feed, and a carriage return
// before it belongs to the line end; a last line without a line end is
// given as it stands. A line longer than the limit is a failure, as a
// larger file is for read_file.
class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens the file; the failures of read_file for a missing or unreadable
  // file, a directory or a file that is not plain.
  FileResult open(const std::string& path, std::size_t line_limit = kDefaultReadLimit);
  // The next line without its line end, valid until the next call; false at
  // the end of the file or on a failure (status() tells which).
  bool next(std::string_view& line);
  // True when the line last given ran to the end of the file without a
  // line end.
  bool last_line_unended() const { return unended_; }
  // Back to the first line of the file opened.
  FileResult rewind();
  // Ok while nothing has failed.
  const FileResult& status() const { return status_; }

 private:
  bool fill();
  std::string_view take(std::size_t stop);
  bool fail(FileResult r);
  bool too_long();

  int fd_ = -1;
  std::string path_;
  std::size_t limit_ = kDefaultReadLimit;
  std::string buffer_;
  std::size_t begin_ = 0;    // start of the next line
  std::size_t scanned_ = 0;  // searched for a line feed up to here
  std::size_t end_ = 0;      // bytes read into the buffer
  bool eof_ = false;
  bool unended_ = false;
  FileResult status_ = FileResult::failure("No file open for reading");
};

}  // namespace zp
