// The identity of a file, and the exclusive lock on a file that its writers
// replace by renaming a new copy over it (the modem settings file).
//
// A writer of such a file locks the file that the name names, then looks
// again: when the name has meanwhile come to name another file (a writer
// renamed its copy over the one just locked), the lock is worth nothing and
// is taken again on the new file. The lock is the open lock of the station
// protocol (flock, or the one-byte range lock on NFS), so it never blocks
// and waiting is the caller's business.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db_file.h"
#include "platform/lock_manager.h"

namespace zp {

// What tells whether a file changed since it was last looked at: which file
// the name names (device and inode), its size and its modification time.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtime_ns = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file the path names; exists is false when there is none.
FileStamp file_stamp(const std::string& path);

class ReplacedFileLock {
 public:
  enum class Result { Locked, Busy, Missing, Failed };

  ReplacedFileLock() = default;
  ~ReplacedFileLock() { unlock(); }
  ReplacedFileLock(const ReplacedFileLock&) = delete;
  ReplacedFileLock& operator=(const ReplacedFileLock&) = delete;

  // One attempt at the exclusive lock of the file the path names: Locked,
  // Busy (another station holds it, or writers kept replacing it), Missing
  // (no such file), or Failed (`why` says what the system refused).
  Result try_lock(const std::string& path, std::string* why = nullptr);
  void unlock();
  bool held() const { return file_.is_open(); }

 private:
  DbFile file_;
  LockManager locks_;
};

}  // namespace zp
