#include "runtime/xbase/locked_file.h"

#include <utility>

#include "platform/files.h"

namespace zp {

DbStatus open_with_lock(DbFile& file, LockManager& locks, const std::string& path, bool read_only,
                        WriteGate* gate, bool exclusive, const char* what) {
  ZP_TRY(file.open(path, read_only));
  file.set_gate(gate);
  locks.attach(file.fd());
  const DbStatus s = locks.lock_open(exclusive);
  if (!s.ok()) return DbStatus::fail(s.code, std::string(what) + " in use by another station: " + path);
  return DbStatus::success();
}

TemporaryFile::~TemporaryFile() {
  if (file_.is_open()) discard(DbStatus::success());
}

DbStatus TemporaryFile::create(const std::string& beside, WriteGate* gate) {
  // Between the creation and the lock another station's clean-up could take
  // the new file for a stale one and delete it: then it is made again.
  DbStatus s;
  for (int attempt = 0; attempt < 8; ++attempt) {
    path_ = temporary_beside(beside);
    s = file_.create(path_, false);
    if (!s.ok()) continue;
    file_.set_gate(gate);
    locks_.attach(file_.fd());
    s = locks_.lock_open(true);
    if (s.ok() && file_.names_this_file(path_)) return s;
    locks_.detach();
    file_.close();
    if (s.ok()) s = DbStatus::fail(DbCode::IoError, "temporary file taken away: " + path_);
  }
  return s;
}

DbStatus TemporaryFile::discard(DbStatus s) {
  if (!file_.is_open()) return s;
  // Removed while still held, so no clean-up sees it unlocked.
  remove_file(path_);
  locks_.detach();
  file_.close();
  return s;
}

DbStatus TemporaryFile::install(const std::string& target, DbFile& owner_file, LockManager& owner_locks) {
  const DbStatus s = file_.rename_to(target);
  if (!s.ok()) return discard(s);
  owner_locks.detach();
  owner_file = std::move(file_);
  owner_file.set_path(target);
  owner_locks = locks_;
  locks_ = LockManager{};
  return DbStatus::success();
}

DbStatus TemporaryFile::put_in_place(const std::string& target) {
  const DbStatus s = file_.rename_to(target);
  if (!s.ok()) return discard(s);
  locks_.detach();
  file_.close();
  return DbStatus::success();
}

DbStatus TemporaryFile::link_in_place(const std::string& target) {
  return discard(file_.link_to(target));
}

DbStatus ReplacementFile::create(const std::string& target, WriteGate* gate) {
  target_ = target;
  return temp_.create(target, gate);
}

int clear_stale_temporaries(const std::string& dir) {
  int removed = 0;
  for (const std::string& name : list_files(dir, "ZT*.TMP")) {
    const std::string p = dir.empty() || dir == "." ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
    DbFile f;
    LockManager locks;
    if (!f.open(p, false).ok()) continue;
    locks.attach(f.fd());
    // The lock is had only when no station holds the file; the name must
    // still be this file (not renamed into place, not made anew meanwhile).
    if (locks.lock_open(true).ok() && f.names_this_file(p) && remove_file(p).ok()) ++removed;
    locks.detach();
    f.close();
  }
  return removed;
}

}  // namespace zp
