// The one result convention of the data engine: every operation that can
// fail returns a DbStatus (a code plus a message for the operator or the
// log of a test). No exception leaves the engine.
#pragma once

#include <string>
#include <utility>

namespace zp {

enum class DbCode {
  Ok,
  NotFound,         // a file, a field or a record that is not there
  SharingConflict,  // open refused: another station holds the table
  LockFailed,       // a record, file or append lock that could not be had
  NotLocked,        // a write in shared mode without this station's lock
  Damaged,          // a table or index whose bytes break the layout
  IoError,          // the operating system refused a read or write
  BadArgument,      // a structure, value or name the engine cannot take
  NotOpen,          // no table in the area
  NeedsExclusive,   // pack, zap and reindex need the table opened exclusive
};

struct DbStatus {
  DbCode code = DbCode::Ok;
  std::string message;

  bool ok() const { return code == DbCode::Ok; }
  explicit operator bool() const { return ok(); }
  static DbStatus success() { return {}; }
  static DbStatus fail(DbCode c, std::string m) { return DbStatus{c, std::move(m)}; }
};

// Returns early from the calling function when the status is a failure.
#define ZP_TRY(expr)                     \
  do {                                   \
    ::zp::DbStatus zp_try_s_ = (expr);   \
    if (!zp_try_s_.ok()) return zp_try_s_; \
  } while (0)

}  // namespace zp
