#include "runtime/xbase/locked_file.h"

#include <utility>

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

DbStatus ReplacementFile::create(const std::string& target, WriteGate* gate) {
  target_ = target;
  path_ = temporary_beside(target);
  ZP_TRY(file_.create(path_, true));
  file_.set_gate(gate);
  locks_.attach(file_.fd());
  const DbStatus s = locks_.lock_open(true);
  return s.ok() ? s : discard(s);
}

DbStatus ReplacementFile::discard(DbStatus s) {
  locks_.detach();
  file_.close();
  remove_file(path_);
  return s;
}

DbStatus ReplacementFile::install(DbFile& owner_file, LockManager& owner_locks) {
  const DbStatus s = replace_file(path_, target_);
  if (!s.ok()) return discard(s);
  owner_locks.detach();
  owner_file = std::move(file_);
  owner_file.set_path(target_);
  owner_locks = locks_;
  return DbStatus::success();
}

}  // namespace zp
