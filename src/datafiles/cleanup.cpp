#include "datafiles/cleanup.h"

#include "datafiles/datafiles_screen.h"
#include "datafiles/pager_index.h"
#include "datafiles/progress_line.h"
#include "platform/files.h"
#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr const char* kBusyText = "The file(s) are busy.  Someone is using the file.";

// A table that opened but is not the pager table is left alone.
DbStatus structure_check(Context& ctx) {
  const std::string fault = pager_structure_fault(ctx.areas.current().fields());
  if (fault.empty()) return DbStatus::success();
  return DbStatus::fail(DbCode::BadArgument, "not a pager table: " + fault);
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
    why = structure_check(ctx);
    // A tail that a power failure left unfinished opens as the records held
    // whole; the pack below cuts it and makes the header count them.
    if (why.ok()) tell_lost_records(ctx, PagerOpenWay{});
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
  DbStatus done;
  {
    ProgressLine progress(ctx, "Copying record", area.reccount());
    done = area.pack([&](std::uint32_t written) { progress.at(written); });
  }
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
  DbStatus done = structure_check(ctx);
  if (done.ok()) done = build_pager_index(ctx);
  ctx.close_tables();
  if (!done.ok()) show_store_fault(ctx, done.message);
  ctx.rt.con.clear();
  return done.ok();
}

}  // namespace zp
