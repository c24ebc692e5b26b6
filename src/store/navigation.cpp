/*
 * Moves the current work area one record at a time, jumping to the opposite end with a tone when a
 * step runs off the table.
 */
#include "store/navigation.h"

#include "store/store_fault.h"

namespace zp {

namespace {

// Runs one engine step; false (and the fault shown) when it failed.
bool moved(Context& ctx, const DbStatus& s) {
  if (s.ok()) return true;
  show_store_fault(ctx, s.message);
  return false;
}

}  // namespace

bool ZULVIEW(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  // The order matters: an unused area is not stepped, and a refused step, already shown by moved,
  // returns false before eof is asked.
  if (!area.used() || !moved(ctx, area.skip(1)) || !area.eof()) return false;
  ctx.rt.tone(40, 5);
  moved(ctx, area.go_top());
  return true;
}

bool ZULBACKUP(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  if (!area.used() || !moved(ctx, area.skip(-1)) || !area.bof()) return false;
  ctx.rt.tone(100, 5);
  moved(ctx, area.go_bottom());
  return true;
}

bool has_current_record(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  // The chain stops at the first failure, so nothing is re-read at the end of the table, and
  // deleted() is asked only after refresh has succeeded.
  const bool present = area.used() && !area.eof() && area.refresh().ok() && !area.deleted();
  if (present) return true;
  ctx.rt.con.say(24, 0, "No record selected");
  ctx.rt.wait_key();
  return false;
}

}  // namespace zp
