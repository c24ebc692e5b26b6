/*
 * Attaches the name index to the current work area, keeping it only if its key passes the check.
 */
#include "datafiles/pager_index.h"

#include "platform/files.h"
#include "store/pager_store.h"

namespace zp {

bool attach_pager_index(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  const std::string path = resolve(ctx.dir, kPagerIndex);
  if (!file_exists(path)) return false;
  if (area.set_index({path}).ok() && check_pager_index_key(area).ok()) return true;
  // The index may have opened with a wrong key, so it is detached before reporting failure.
  area.clear_index();
  return false;
}

}  // namespace zp
