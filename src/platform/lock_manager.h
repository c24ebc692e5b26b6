// The locks between stations, for one open table or index file. Every lock
// of the engine goes through the manager of its file; the offsets below are
// the only place where the protocol's byte positions are written down.
//
// Open lock: flock() LOCK_SH / LOCK_EX on the whole file, or on NFS (where
// flock is emulated by a whole-file byte-range lock) a byte-range lock of one
// byte at kOpenNfs. Record, file, append and index locks are byte-range
// open-file-description locks (F_OFD_SETLK): they belong to this open of the
// file, so closing some other descriptor of the same file (a copy, a backup)
// never drops them, and two opens in one process behave as two stations.
// Nothing here blocks; waiting is the caller's business.
#pragma once

#include <cstdint>
#include <set>

#include "platform/db_status.h"

namespace zp {

namespace lock_offsets {
constexpr std::uint64_t kOpenNfs = 999'999'999;        // NFS open lock, 1 byte
constexpr std::uint64_t kRecordBase = 1'000'000'000;   // record r at base + r, 1 byte
constexpr std::uint64_t kAppend = 1'000'000'000;       // append (header) lock, 1 byte
constexpr std::uint64_t kFileStart = 1'000'000'001;    // whole-table lock ...
constexpr std::uint64_t kFileLength = 1'000'000'000;   // ... of this length
constexpr std::uint64_t kIndex = 1'000'000'000;        // index read/update lock, 1 byte
}  // namespace lock_offsets

// The number of lock system calls (fcntl, flock) made so far, for the
// benchmarks.
std::uint64_t db_lock_calls();

class LockManager {
 public:
  LockManager() = default;
  // Binds the manager to an open descriptor; detects NFS by the file system type.
  void attach(int fd);
  void detach();
  bool on_nfs() const { return nfs_; }

  // Open lock; a refusal is a sharing conflict.
  DbStatus lock_open(bool exclusive);
  void unlock_open();

  // Record lock of record r; releases this station's other record locks
  // first. False when another station holds the record (or the file).
  bool lock_record(std::uint32_t r);
  void unlock_record(std::uint32_t r);
  void unlock_records();
  bool holds_record(std::uint32_t r) const { return records_.count(r) != 0; }
  const std::set<std::uint32_t>& held_records() const { return records_; }

  bool lock_file();
  void unlock_file();
  bool holds_file() const { return file_lock_; }

  // One attempt at the append lock.
  bool try_append();
  void unlock_append();
  // While the append lock is held: locks the new records first .. first +
  // count - 1 in one call, keeping this station's other record locks for
  // now. False when another station holds one of them (or the file).
  bool lock_new_records(std::uint32_t first, std::uint32_t count);
  // Ends an append: lets go of the append lock and of every record lock
  // but `keep` (0: all of them), in one call when they lie below `keep`
  // (the append byte sits just below the records' bytes).
  void finish_append(std::uint32_t keep);

  // Index read (shared) or update (exclusive) lock: one attempt.
  bool try_index(bool update);
  void unlock_index();

 private:
  bool range(short type, std::uint64_t start, std::uint64_t length);

  int fd_ = -1;
  bool nfs_ = false;
  bool open_locked_ = false;
  bool file_lock_ = false;
  std::set<std::uint32_t> records_;
  std::uint32_t new_first_ = 0, new_count_ = 0;  // records locked by the append in progress
};

}  // namespace zp
