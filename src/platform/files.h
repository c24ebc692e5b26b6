// File functions of the run time: the one case-insensitive name resolver
// that every open goes through, existence tests, copy, rename, delete,
// directory creation, listings by a DOS-style pattern, and whole-file read
// and write. Every function that takes a path resolves its last component
// with `resolve`, so "zulmodem.dat" finds "ZULMODEM.DAT". Writes and copies
// go to a temporary file in the target directory that is synced and then
// renamed over the target, so a failure (full disk, write error) leaves the
// old file as it was. Failures come back as a FileResult with a message that
// names the file; nothing here throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
// source's permission bits.
FileResult copy_file(const std::string& from, const std::string& to);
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
// link is kept and the file it points to is replaced.
FileResult write_file(const std::string& path, std::string_view data);

}  // namespace zp
