/*
 * Copies a table into a directory the operator types, going from the path entry through the
 * readiness test and the question to the snapshot copy. A step that fails ends the run with false,
 * before the later ones start.
 */
#include "datafiles/backup.h"

#include <optional>

#include "datafiles/datafiles_screen.h"
#include "datafiles/drive.h"
#include "datafiles/progress_line.h"
#include "datafiles/table_snapshot.h"
#include "platform/files.h"
#include "ui/ask.h"

namespace zp {

namespace {

constexpr int kPathWidth = 40;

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
  // ZULASK stands first, so the question is put even when the path did not map; `!target` then
  // ends the run before `*target` is read.
  if (ZULASK(ctx.rt, language) == 0 || !target) return false;
  const std::optional<std::uint32_t> copied =
      copy_table_snapshot(ctx, resolve(ctx.dir, file), *target, path);
  if (!copied) return false;
  note_done(ctx, "Backup written: " + grouped(*copied) + " records to " + path);
  return true;
}

}  // namespace zp
