#include "datafiles/backup.h"

#include <optional>

#include "datafiles/datafiles_screen.h"
#include "datafiles/drive.h"
#include "platform/files.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "ui/ask.h"

namespace zp {

namespace {

constexpr int kPathWidth = 40;
constexpr int kLockTries = 5;
constexpr const char* kBusyName = "Zulmark Pager File";

// The table's file lock in the current area, five tries a second apart.
bool lock_for_snapshot(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  for (int attempt = 1; attempt <= kLockTries; ++attempt) {
    if (area.lock_file().ok()) return true;
    if (attempt < kLockTries) ctx.rt.inkey(1.0);
  }
  return false;
}

// Copies the table to `target` under its file lock; false when the lock
// was not had or the copy failed for good.
bool snapshot(Context& ctx, const std::string& file, const std::string& target) {
  ctx.areas.select('A');
  DbStatus why;
  if (!ZULNETUSE(ctx, file, false, 5, &why)) {
    if (why.code == DbCode::SharingConflict) {
      ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
    } else {
      show_store_fault(ctx, why.message);
    }
    return false;
  }
  if (!lock_for_snapshot(ctx)) {
    ctx.close_tables();
    ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
    return false;
  }
  const std::string source = ctx.areas.current().table().path();
  const bool copied = copy_with_retry(ctx, [&] { return copy_file(source, target); });
  ctx.close_tables();
  return copied;
}

}  // namespace

bool ZULBACKUPS(Context& ctx, const std::string& file, const std::string& backup_name,
                int language) {
  Console& con = ctx.rt.con;
  draw_maintenance_box(ctx, "BACKUP DATA FILE");
  con.say(5, 1, "To where would you like to copy the file?");
  const std::string path = typed_directory(edit_text(ctx, 6, 1, "PATH", "A:\\", kPathWidth));
  if (!ZULISDRIVE(ctx, path)) {
    tell_and_wait(ctx, 8, "The drive is not ready - " + path + "*.*");
    return false;
  }
  const std::optional<std::string> target = mapped_file(ctx, path, backup_name);
  if (target && file_exists(*target)) con.say(8, 1, "A backup already exists at " + path);
  if (ZULASK(ctx.rt, language) == 0) return false;
  return target && snapshot(ctx, file, *target);
}

}  // namespace zp
