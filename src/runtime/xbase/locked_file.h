// Files held under the open lock of the station protocol, as the table and
// index drivers use them: opening one with its shared or exclusive open
// lock, and the replacement file that pack and reindex write beside a table
// or index, hold exclusive, and rename over it when complete, so a crash
// leaves the old file or the new one and no other station opens it between.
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

class ReplacementFile {
 public:
  // Creates the temporary file beside `target` and locks it exclusive.
  DbStatus create(const std::string& target, WriteGate* gate);
  DbFile& file() { return file_; }
  // Closes and removes the temporary file; gives `s` back.
  DbStatus discard(DbStatus s);
  // Renames the file over the target and hands it, with its lock, to the
  // owner in place of the old one (whose locks go with its descriptor).
  DbStatus install(DbFile& owner_file, LockManager& owner_locks);

 private:
  std::string target_, path_;
  DbFile file_;
  LockManager locks_;
};

}  // namespace zp
