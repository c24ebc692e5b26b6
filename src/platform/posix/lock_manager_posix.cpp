// POSIX implementation of the lock manager: flock() and F_OFD_SETLK.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/lock_manager.h"

namespace zp {

namespace {
constexpr long kNfsSuperMagic = 0x6969;
std::atomic<std::uint64_t> calls{0};
void count_call() { calls.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

std::uint64_t db_lock_calls() { return calls.load(std::memory_order_relaxed); }

void LockManager::attach(int fd) {
  fd_ = fd;
  open_locked_ = false;
  file_lock_ = false;
  records_.clear();
  struct statfs sf {};
  nfs_ = ::fstatfs(fd, &sf) == 0 && static_cast<long>(sf.f_type) == kNfsSuperMagic;
}

void LockManager::detach() {
  // Closing the descriptor releases every lock of this open; nothing to undo.
  fd_ = -1;
  open_locked_ = false;
  file_lock_ = false;
  records_.clear();
}

bool LockManager::range(short type, std::uint64_t start, std::uint64_t length) {
  if (fd_ < 0) return false;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for open-file-description locks
  count_call();
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
    count_call();
  }
  return true;
}

DbStatus LockManager::lock_open(bool exclusive) {
  bool ok;
  if (nfs_) {
    ok = range(exclusive ? F_WRLCK : F_RDLCK, lock_offsets::kOpenNfs, 1);
  } else {
    int r;
    do {
      count_call();
      r = ::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    ok = r == 0;
  }
  if (!ok) return DbStatus::fail(DbCode::SharingConflict, "file in use by another station");
  open_locked_ = true;
  return DbStatus::success();
}

void LockManager::unlock_open() {
  if (!open_locked_) return;
  if (nfs_)
    range(F_UNLCK, lock_offsets::kOpenNfs, 1);
  else {
    count_call();
    ::flock(fd_, LOCK_UN);
  }
  open_locked_ = false;
}

bool LockManager::lock_record(std::uint32_t r) {
  if (file_lock_) return true;  // the file lock covers every record
  const bool had = holds_record(r);
  for (auto it = records_.begin(); it != records_.end();) {
    if (*it != r) {
      range(F_UNLCK, lock_offsets::kRecordBase + *it, 1);
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
  if (had) return true;
  if (!range(F_WRLCK, lock_offsets::kRecordBase + r, 1)) return false;
  records_.insert(r);
  return true;
}

void LockManager::unlock_record(std::uint32_t r) {
  if (records_.erase(r)) range(F_UNLCK, lock_offsets::kRecordBase + r, 1);
}

void LockManager::unlock_records() {
  for (auto r : records_) range(F_UNLCK, lock_offsets::kRecordBase + r, 1);
  records_.clear();
}

bool LockManager::lock_file() {
  if (file_lock_) return true;
  if (!range(F_WRLCK, lock_offsets::kFileStart, lock_offsets::kFileLength)) return false;
  file_lock_ = true;
  records_.clear();  // merged into the file lock
  return true;
}

void LockManager::unlock_file() {
  if (!file_lock_) return;
  range(F_UNLCK, lock_offsets::kFileStart, lock_offsets::kFileLength);
  file_lock_ = false;
}

bool LockManager::try_append() { return range(F_WRLCK, lock_offsets::kAppend, 1); }
void LockManager::unlock_append() { range(F_UNLCK, lock_offsets::kAppend, 1); }

bool LockManager::lock_new_records(std::uint32_t first, std::uint32_t count) {
  new_first_ = new_count_ = 0;
  if (file_lock_ || count == 0) return true;  // the file lock covers every record
  if (!range(F_WRLCK, lock_offsets::kRecordBase + first, count)) return false;
  new_first_ = first;
  new_count_ = count;
  return true;
}

void LockManager::finish_append(std::uint32_t keep) {
  static_assert(lock_offsets::kAppend == lock_offsets::kRecordBase, "the append byte sits where record 0 would");
  const std::uint32_t new_last = new_count_ > 0 ? new_first_ + new_count_ - 1 : 0;
  new_first_ = new_count_ = 0;
  // `keep` is kept when this station holds it: a new record (the last),
  // or one it held before.
  const bool keeping = keep != 0 && (keep == new_last || records_.count(keep) != 0);
  // One release from the append byte up to `top`: the new records below
  // `keep` and the old ones all lie there (the others, past `keep`, one by one).
  std::uint32_t top = keeping ? keep - 1 : new_last;
  if (!keeping)
    for (std::uint32_t r : records_) top = std::max(top, r);
  range(F_UNLCK, lock_offsets::kAppend, static_cast<std::uint64_t>(top) + 1);
  std::set<std::uint32_t>::node_type reuse;  // the node of a lock let go serves the one kept
  for (auto it = records_.begin(); it != records_.end();) {
    const std::uint32_t r = *it;
    auto next = std::next(it);
    if (!(keeping && r == keep)) {
      if (r > top) range(F_UNLCK, lock_offsets::kRecordBase + r, 1);
      if (reuse.empty())
        reuse = records_.extract(it);
      else
        records_.erase(it);
    }
    it = next;
  }
  if (!keeping || records_.count(keep) != 0) return;
  if (reuse.empty()) {
    records_.insert(keep);
    return;
  }
  reuse.value() = keep;
  records_.insert(std::move(reuse));
}

bool LockManager::try_index(bool update) {
  return range(update ? F_WRLCK : F_RDLCK, lock_offsets::kIndex, 1);
}
void LockManager::unlock_index() { range(F_UNLCK, lock_offsets::kIndex, 1); }

}  // namespace zp
