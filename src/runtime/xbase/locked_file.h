// Files held under the open lock of the station protocol, as the table and
// index drivers use them: opening one with its shared or exclusive open
// lock; the temporary files (ZT*.TMP) written beside a table or index, each
// held exclusive from its creation to its end, so that whoever holds the
// table exclusively can tell a stale one (left by a crash: nobody holds it)
// from one in use and clear it; and the replacement file that pack and
// reindex write, hold exclusive, and rename over the target when complete,
// so a crash leaves the old file or the new one and no other station opens
// it between.
#pragma once

#include <string>

#include "platform/db_file.h"
#include "platform/db_status.h"
#include "platform/lock_manager.h"

namespace zp {

// Opens the file and takes its open lock; a refusal says that the `what`
// ("file", "index") is in use by another station. On a failure after the
// open the caller closes the file.
DbStatus open_with_lock(DbFile& file, LockManager& locks, const std::string& path, bool read_only,
                        WriteGate* gate, bool exclusive, const char* what);

// A new temporary file beside a path, locked exclusive; removed when
// discarded or dropped, unless it was renamed into place first.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  DbStatus create(const std::string& beside, WriteGate* gate);
  DbFile& file() { return file_; }
  const std::string& path() const { return path_; }
  // Closes and removes the file; gives `s` back.
  DbStatus discard(DbStatus s);
  // Renames the file over `target` and hands it, with its lock, to the
  // owner in place of the old one (whose locks go with its descriptor).
  DbStatus install(const std::string& target, DbFile& owner_file, LockManager& owner_locks);
  // Renames the file over `target` and closes it.
  DbStatus put_in_place(const std::string& target);
  // Links the file into place as `target` only while that name is missing,
  // then removes its own name and closes it; a taken name gives the
  // failure of DbFile::link_to and leaves the file there as it was.
  DbStatus link_in_place(const std::string& target);

 private:
  std::string path_;
  DbFile file_;
  LockManager locks_;
};

// The temporary file of a replacement for `target`.
class ReplacementFile {
 public:
  DbStatus create(const std::string& target, WriteGate* gate);
  DbFile& file() { return temp_.file(); }
  DbStatus discard(DbStatus s) { return temp_.discard(std::move(s)); }
  DbStatus install(DbFile& owner_file, LockManager& owner_locks) {
    return temp_.install(target_, owner_file, owner_locks);
  }
  DbStatus put_in_place() { return temp_.put_in_place(target_); }

 private:
  std::string target_;
  TemporaryFile temp_;
};

// Deletes the ZT*.TMP files in the directory that nobody holds: each one
// whose exclusive open lock can be had. Called by whoever holds a table
// there exclusively. Gives the number deleted.
int clear_stale_temporaries(const std::string& dir);

}  // namespace zp
