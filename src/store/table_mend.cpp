#include "store/table_mend.h"

#include "platform/db_file.h"
#include "platform/files.h"

namespace zp {

namespace {
// The copy the mend goes by, beside the table; a name that pack, reindex
// and the clean-up clear when a crash has left it and no station holds it.
constexpr const char* kMendCopy = "ZTMEND.TMP";
}  // namespace

DbStatus open_for_mending(Context& ctx, const std::string& file, DbStatus& damage) {
  WorkArea& area = ctx.areas.current();
  TableOptions options;
  options.mode = OpenMode::Exclusive;
  options.allow_damaged = true;  // what the engine can read, it can mend
  ZP_TRY(area.use(resolve(ctx.dir, file), options));
  damage = area.table().damage();
  return DbStatus::success();
}

DbStatus mend_pager_table(Context& ctx) {
  // The engine's own way today: the whole records copied out and the table
  // replaced by the copy, under the exclusive hold, with the header counting
  // what the copy holds.
  WorkArea& area = ctx.areas.current();
  const std::string copy = resolve(ctx.dir, kMendCopy);
  if (file_exists(copy)) ZP_TRY(remove_file(copy));
  DbStatus s = area.copy_to(copy);
  if (s.ok()) s = area.replace_from(copy);
  if (file_exists(copy)) remove_file(copy);
  return s;
}

}  // namespace zp
