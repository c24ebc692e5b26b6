/*
 * Runs the delete dialog and, on a yes, the lock, mark and unlock of the current record. The
 * screen is saved before the first window and restored after the last step, which also clears away
 * a busy dialog that ZULRECLOCK leaves standing.
 */
#include "store/record_delete.h"

#include "runtime/widgets/menu.h"
#include "store/navigation.h"
#include "store/record_lock.h"
#include "ui/windows.h"

namespace zp {

namespace {

// Locks, marks and releases; true when the record is marked.
bool mark_deleted(Context& ctx, int language) {
  if (!ZULRECLOCK(ctx, language)) return false;
  WorkArea& area = ctx.areas.current();
  const bool marked = area.delete_record().ok();
  // Released whether or not the mark succeeded, since the lock would otherwise stay with this
  // station.
  area.unlock();
  return marked;
}

}  // namespace

bool ZULDELETE(Context& ctx, int language) {
  Runtime& rt = ctx.rt;
  const SavedScreen saved = rt.con.save();
  ZULFALLWIN(rt, 10, 25, 16, 40, 100, 176, 2);
  rt.con.say(10, 29, "DELETE");
  const int choice = menu_to(rt, {{12, 30, " Yes ", ""}, {14, 30, " No  ", ""}}, 1);
  ZULFALLWIN(rt, 8, 10, 12, 34, 100, 176, 1);
  // The record is touched only for choice 1; " No " or any other result skips mark_deleted.
  const bool deleted = choice == 1 && mark_deleted(ctx, language);
  rt.con.say(10, 12, deleted ? "RECORD DELETED" : "NOT DELETED");
  menu_to(rt, {{10, 28, " OK ", ""}}, 1);
  // Runs after a refusal too, so the position moves on in either case.
  ZULVIEW(ctx);
  rt.con.restore(saved);
  return true;
}

}  // namespace zp
