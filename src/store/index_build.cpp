/*
 * Paints a notice, then builds the index; restoring the screen is left to the caller.
 */
#include "store/index_build.h"

#include "platform/files.h"
#include "store/pager_fields.h"

namespace zp {

void show_indexing(Context& ctx) {
  ctx.rt.con.say(1, 1, "Indexing");
  ctx.rt.con.refresh();
}

DbStatus build_pager_index(Context& ctx) {
  show_indexing(ctx);
  // A failure is returned, not shown.
  return ctx.areas.current().create_index(resolve(ctx.dir, kPagerIndex), kPagerKey);
}

}  // namespace zp
