#include "datafiles/cleanup.h"

#include <optional>

#include "datafiles/datafiles_screen.h"
#include "datafiles/pager_index.h"
#include "platform/files.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "store/table_mend.h"
#include "ui/ask.h"

namespace zp {

namespace {

constexpr const char* kBusyText = "The file(s) are busy.  Someone is using the file.";

// A table that opened but is not the pager table is left alone.
DbStatus structure_check(Context& ctx, const std::string& file) {
  const std::string fault = pager_structure_fault(ctx.areas.current().fields());
  if (fault.empty()) return DbStatus::success();
  return DbStatus::fail(DbCode::BadArgument, "not a pager table: " + fault);
}

// A table the engine refused as damaged (`refused`): when the engine can
// mend it, the operator is told what is wrong and asked. Ok once it is
// mended and held exclusive in the current area; nothing when the operator
// declines; otherwise the engine's reason why it cannot be used.
std::optional<DbStatus> offer_mending(Context& ctx, const std::string& file, const DbStatus& refused) {
  DbStatus damage;
  DbStatus s = open_for_mending(ctx, file, damage);
  if (!s.ok()) return s.code == DbCode::Damaged ? refused : s;
  ZP_TRY(structure_check(ctx, file));
  if (damage.ok()) return DbStatus::success();  // mended by another station meanwhile
  Console& con = ctx.rt.con;
  con.clear_region(5, 0, 24, 79);
  con.say(5, 1, (file + ": " + damage.message).substr(0, 78));
  con.say(7, 1, "The table can be mended: the records it holds whole are kept.");
  if (ZULASK(ctx.rt, ctx.st.SPEAK) != 1) return std::nullopt;
  con.clear_region(5, 0, 24, 79);
  con.say(5, 1, "Please wait");
  con.refresh();
  return mend_pager_table(ctx);
}

}  // namespace

bool ZULFILEPAK(Context& ctx, const std::string& file, int /*language*/) {
  Console& con = ctx.rt.con;
  draw_maintenance_box(ctx, "DATA FILE MAINTENANCE");
  con.say(5, 1, "Please wait");
  con.refresh();
  if (!file_exists(resolve(ctx.dir, file))) {
    con.clear();
    tell_and_wait(ctx, 1,
                  "The file  " + file + " does not exist.  Restore a copy from your backups.");
    return false;
  }
  ctx.areas.select('A');
  DbStatus why;
  if (ZULNETUSE(ctx, file, true, 5, &why)) {
    why = structure_check(ctx, file);
  } else if (why.code == DbCode::Damaged) {
    const std::optional<DbStatus> mended = offer_mending(ctx, file, why);
    if (!mended) {
      ctx.close_tables();
      con.clear();
      return false;
    }
    why = *mended;
  }
  if (!why.ok()) {
    ctx.close_tables();
    con.clear_region(5, 0, 24, 79);
    if (why.code == DbCode::SharingConflict)
      tell_and_wait(ctx, 5, kBusyText);
    else
      tell_and_wait(ctx, 5, (file + ": " + why.message).substr(0, 78));
    return false;
  }
  WorkArea& area = ctx.areas.current();
  const bool indexed = attach_pager_index(ctx);
  DbStatus done = area.pack();
  if (done.ok()) {
    if (indexed)
      show_indexing(ctx);  // the engine rebuilt the index with the table
    else
      done = build_pager_index(ctx);
  }
  ctx.close_tables();
  if (!done.ok()) {
    show_store_fault(ctx, done.message);
    con.clear();
    return false;
  }
  con.clear();
  return true;
}

bool rebuild_pager_index(Context& ctx) {
  ctx.areas.select('A');
  DbStatus why;
  if (!ZULNETUSE(ctx, kPagerTable, true, 5, &why)) {
    if (why.code == DbCode::SharingConflict)
      ZULNOUSE(ctx, "ZULPAGER", ctx.st.SPEAK);
    else
      show_store_fault(ctx, why.message);
    return false;
  }
  DbStatus done = structure_check(ctx, kPagerTable);
  if (done.ok()) done = build_pager_index(ctx);
  ctx.close_tables();
  if (!done.ok()) show_store_fault(ctx, done.message);
  ctx.rt.con.clear();
  return done.ok();
}

}  // namespace zp
