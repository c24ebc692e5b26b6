/*
 * Locks a file by its path although another file may be renamed over that path at any moment. The
 * lock belongs to the opened file and not to the name, so try_lock opens, locks, and then compares
 * the descriptor's device and inode with what the path names now. A mismatch means the lock is on
 * a replaced file, and the round starts again. The open file and its lock stay held until unlock.
 */
#include <sys/stat.h>

#include "platform/file_lock.h"

namespace zp {

namespace {

constexpr int kRenamedRetries = 10;

FileStamp stamp_of(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace

FileStamp file_stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return stamp_of(st);
}

ReplacedFileLock::Result ReplacedFileLock::try_lock(const std::string& path, std::string* why) {
  unlock();
  for (int attempt = 0; attempt < kRenamedRetries; ++attempt) {
    const DbStatus opened = file_.open(path, false);
    if (opened.code == DbCode::NotFound) return Result::Missing;
    if (!opened) {
      if (why) *why = opened.message;
      return Result::Failed;
    }
    locks_.attach(file_.fd());
    if (!locks_.lock_open(true)) {
      unlock();
      return Result::Busy;
    }
    struct stat held {};
    const FileStamp named = file_stamp(path);
    if (::fstat(file_.fd(), &held) == 0 && named.exists &&
        named.device == static_cast<std::uint64_t>(held.st_dev) &&
        named.inode == static_cast<std::uint64_t>(held.st_ino))
      return Result::Locked;
    unlock();  // replaced meanwhile: lock the file the name names now
  }
  // Ten replacements in a row are reported like a lock held elsewhere.
  return Result::Busy;
}

void ReplacedFileLock::unlock() {
  if (!file_.is_open()) return;
  locks_.unlock_open();
  locks_.detach();
  file_.close();
}

}  // namespace zp
