/*
 * Swaps the first byte of a table file between its ordinary value and its mark, under the open
 * lock, and syncs the change before the lock is released.
 */
#include "datafiles/secure.h"

#include "platform/db_file.h"
#include "platform/lock_manager.h"

namespace zp {

namespace {

// Marking twice is harmless: 0x5A is not a table byte, so it comes back unchanged.
unsigned char changed_byte(unsigned char b, bool mark) {
  if (mark) {
    if (b == kPlainTable) return kPlainMark;
    if (b == kMemoTable) return kMemoMark;
  } else {
    if (b == kPlainMark) return kPlainTable;
    if (b == kMemoMark) return kMemoTable;
  }
  return b;
}

}  // namespace

bool C_SECURE(const std::string& file, bool mark, bool shared) {
  std::string path = file;
  const std::size_t slash = path.find_last_of('/');
  // The search starts after the last slash, so a dot in a directory name, as in "/a.b/FILE", does
  // not stop ".DBF" from being added.
  if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    path += ".DBF";
  DbFile f;
  if (!f.open(path, false).ok()) return false;
  LockManager locks;
  locks.attach(f.fd());
  bool ok = locks.lock_open(!shared).ok();
  unsigned char b = 0;
  if (ok) ok = f.read_at(0, &b, 1).ok();
  const unsigned char want = changed_byte(b, mark);
  if (ok && want != b) ok = f.write_at(0, &want, 1).ok() && f.sync().ok();
  locks.unlock_open();
  locks.detach();
  return ok;
}

}  // namespace zp
