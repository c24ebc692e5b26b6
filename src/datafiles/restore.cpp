#include "datafiles/restore.h"

#include <optional>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/drive.h"
#include "platform/files.h"
#include "runtime/widgets/menu.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "ui/ask.h"

namespace zp {

namespace {

constexpr int kPathWidth = 40;
constexpr int kProgressRow = 22;

enum class Copy { None, Regular, Hidden };

struct Found {
  std::optional<std::string> regular, hidden;  // the copies that exist
};

Found look_for_copies(const Context& ctx, const std::string& path, const std::string& backup_name,
                      const std::string& hidden_name) {
  Found found;
  auto existing = [&](const std::string& name) -> std::optional<std::string> {
    std::optional<std::string> p = mapped_file(ctx, path, name);
    if (p && file_exists(*p)) return p;
    return std::nullopt;
  };
  found.regular = existing(backup_name);
  found.hidden = existing(hidden_name);
  return found;
}

// The copy to restore; with both there, the operator's choice (Esc and
// every answer but the hidden one give the regular backup).
Copy choose_copy(Context& ctx, const Found& found) {
  if (!found.hidden) return found.regular ? Copy::Regular : Copy::None;
  if (!found.regular) return Copy::Hidden;
  Console& con = ctx.rt.con;
  con.say(12, 1, "A copy of a regular backup and a hidden backup exist.");
  con.say(13, 1, "Which of the two would you like to restore?");
  const std::vector<Prompt> prompts = {{15, 1, " Hidden backup ", ""},
                                       {15, 18, " Regular backup ", ""}};
  return menu_to(ctx.rt, prompts, 2) == 1 ? Copy::Hidden : Copy::Regular;
}

// Ok when the copy opens as a table with the owner's name field.
DbStatus readable_pager_copy(const std::string& copy) {
  DbfTable table;
  TableOptions o;
  o.read_only = true;
  ZP_TRY(table.open(copy, o));
  if (table.field_index("NAME") < 0)
    return DbStatus::fail(DbCode::BadArgument, "no NAME field");
  return DbStatus::success();
}

bool same_layout(const std::vector<FieldInfo>& a, const std::vector<FieldInfo>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].width != b[i].width ||
        a[i].decimals != b[i].decimals)
      return false;
  return true;
}

// Writes the copy's records into the table held exclusive in `area`, in
// their order, deleted marks included when both tables share a layout
// (else field by field by name, the live records only).
DbStatus replace_records(WorkArea& area, const std::string& copy) {
  DbfTable source;
  TableOptions o;
  o.read_only = true;
  ZP_TRY(source.open(copy, o));
  ZP_TRY(area.zap());
  if (!same_layout(source.fields(), area.fields())) return area.append_from(copy);
  DbStatus appended;
  ZP_TRY(source.scan(1, [&](std::uint32_t, std::string_view image) {
    appended = area.append_image(image);
    return appended.ok();
  }));
  ZP_TRY(appended);
  return area.commit();
}

// A table that is missing (or too damaged to open) has no station on it:
// the copy takes its place as a file, and is then held for the index.
bool place_missing_table(Context& ctx, const std::string& file, const std::string& copy) {
  const std::string table = resolve(ctx.dir, file);
  return copy_with_retry(ctx, [&] { return copy_file(copy, table); });
}

void progress(Context& ctx, std::string_view text) {
  ctx.rt.con.say(kProgressRow, 0, text);
  ctx.rt.con.refresh();
}

// Steps 9 and 10: the chosen copy into the table, and the index built
// afresh, all under one exclusive hold.
void restore_copy(Context& ctx, const std::string& file, const std::string& hidden_name,
                  Copy which, const std::string& copy) {
  Console& con = ctx.rt.con;
  ctx.areas.select('A');
  DbStatus why;
  bool held = ZULNETUSE(ctx, file, true, 5, &why);
  if (!held && why.code == DbCode::SharingConflict) {
    con.clear_region(5, 0, 24, 79);
    tell_and_wait(ctx, 5, "The file(s) are busy.  Someone is using the file.");
    return;
  }
  const std::string table = resolve(ctx.dir, file);
  if (which == Copy::Regular && file_exists(table)) {
    progress(ctx, "Hidden copy being created");
    const std::string hidden = resolve(ctx.dir, hidden_name);
    if (!copy_with_retry(ctx, [&] { return copy_file(table, hidden); })) {
      ctx.close_tables();
      return;
    }
  }
  progress(ctx, which == Copy::Regular ? "Creating file from backup  "
                                       : "Restoring hidden file        ");
  DbStatus done;
  if (held) {
    done = replace_records(ctx.areas.current(), copy);
  } else {
    if (!place_missing_table(ctx, file, copy)) return;
    if (!ZULNETUSE(ctx, file, true, 5, &done)) {
      show_store_fault(ctx, done.message);
      return;
    }
  }
  if (done.ok()) {
    con.say(1, 1, "Indexing");
    con.refresh();
    done = ctx.areas.current().create_index(resolve(ctx.dir, kPagerIndex), kPagerKey);
  }
  ctx.close_tables();
  if (!done.ok()) show_store_fault(ctx, done.message);
}

}  // namespace

bool ZULRESTORE(Context& ctx, const std::string& file, const std::string& backup_name,
                const std::string& hidden_name, int language) {
  Console& con = ctx.rt.con;
  draw_maintenance_box(ctx, "RESTORE DATA FILE");
  con.say(5, 1, "Where is the file to copy back into system?");
  const std::string path = typed_directory(edit_text(ctx, 6, 1, "PATH", "A:\\", kPathWidth));
  if (!drive_root_ready(ctx, path)) {
    tell_and_wait(ctx, 8, "The drive is not ready - " + path.substr(0, 1) + ":\\*.*");
    return false;
  }
  const Found found = look_for_copies(ctx, path, backup_name, hidden_name);
  if (!found.regular) con.say(8, 1, "The backup file is not at " + path);
  if (found.hidden) con.say(9, 1, "A copy of the hidden file exists at " + path);
  const Copy which = choose_copy(ctx, found);
  if (ZULASK(ctx.rt, language) == 0) return false;
  if (which != Copy::None) {
    const std::string& copy = which == Copy::Regular ? *found.regular : *found.hidden;
    const std::string& name = which == Copy::Regular ? backup_name : hidden_name;
    const std::string table = resolve(ctx.dir, file);
    if (same_file(copy, table)) {
      // The table itself named as its own backup: there is nothing to bring back.
    } else if (!readable_pager_copy(copy).ok()) {
      con.clear_region(10, 0, 24, 79);
      tell_and_wait(ctx, 10, "The backup file is damaged: " + path + name);
    } else {
      restore_copy(ctx, file, hidden_name, which, copy);
    }
  }
  con.clear();
  return true;
}

}  // namespace zp
