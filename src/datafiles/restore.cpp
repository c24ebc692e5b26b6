#include "datafiles/restore.h"

#include <optional>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/drive.h"
#include "datafiles/pager_index.h"
#include "datafiles/progress_line.h"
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

// What the copy is: a pager table of the whole structure, one with the
// owner's name field only (an older layout), or none that can be read; and
// the records it holds.
enum class CopyKind { Whole, NameOnly, Unreadable };

struct CopyFacts {
  CopyKind kind = CopyKind::Unreadable;
  std::uint32_t records = 0;
};

CopyFacts examine_copy(const std::string& copy) {
  DbfTable table;
  TableOptions o;
  o.read_only = true;
  CopyFacts facts;
  if (!table.open(copy, o).ok() || table.field_index("NAME") < 0 || !table.count(facts.records).ok())
    return facts;
  facts.kind = pager_structure_fault(table.fields()).empty() ? CopyKind::Whole : CopyKind::NameOnly;
  return facts;
}

// The table held exclusive in work area A. When it could not be opened
// (missing, or too damaged to open, so that no station can be using it),
// an empty pager table is made in its place and held.
DbStatus hold_table(Context& ctx, bool held) {
  ctx.areas.select('A');
  if (held) return DbStatus::success();
  const std::string table = resolve(ctx.dir, kPagerTable);
  ZP_TRY(DbfTable::create(table, pager_fields(), &ctx.rt.clock, true));
  return ctx.areas.current().use(table, OpenMode::Exclusive);
}

// A copy of the whole structure replaces the held table in the engine:
// written beside it with its index, both put in place, and the hold goes on
// with them, so that no station opens the new table before this one lets
// go. An index that cannot be attached is removed first and built after:
// a crash in between leaves an index reported missing, never one that
// belongs to the other table.
DbStatus swap_in(Context& ctx, const std::string& copy, std::uint32_t records) {
  WorkArea& area = ctx.areas.current();
  const std::string index = resolve(ctx.dir, kPagerIndex);
  const bool indexed = attach_pager_index(ctx);
  if (!indexed && file_exists(index)) ZP_TRY(file_status(delete_file(index)));
  show_indexing(ctx);
  {
    ProgressLine progress(ctx, "Copying record", records);
    ZP_TRY(area.replace_from(copy, [&](std::uint32_t written) { progress.at(written); }));
  }
  return indexed ? DbStatus::success() : build_pager_index(ctx);
}

// A copy of an older layout goes in field by field by name: the held table
// emptied and filled with the copy's live records, then indexed.
DbStatus refill(Context& ctx, const std::string& copy) {
  WorkArea& area = ctx.areas.current();
  ZP_TRY(area.zap());
  ZP_TRY(area.append_from(copy));
  return build_pager_index(ctx);
}

void progress(Context& ctx, std::string_view text) {
  ctx.rt.con.say(kProgressRow, 0, text);
  ctx.rt.con.refresh();
}

// Steps 9 and 10: the chosen copy in place of the table and the index
// built afresh, while this station holds the table exclusive.
void restore_copy(Context& ctx, const std::string& file, const std::string& hidden_name,
                  Copy which, const std::string& copy, const CopyFacts& facts,
                  const std::string& path) {
  Console& con = ctx.rt.con;
  const std::string table = resolve(ctx.dir, file);
  ctx.areas.select('A');
  DbStatus why;
  const bool held = ZULNETUSE(ctx, file, true, 5, &why);
  if (!held && why.code == DbCode::SharingConflict) {
    con.clear_region(5, 0, 24, 79);
    tell_and_wait(ctx, 5, "The file(s) are busy.  Someone is using the file.");
    return;
  }
  // Not held for another reason: the table is missing or too damaged to
  // open, so no station can be using it.
  if (which == Copy::Regular && file_exists(table)) {
    progress(ctx, "Hidden copy being created");
    const std::string hidden = resolve(ctx.dir, hidden_name);
    if (!copy_or_report(ctx, [&] { return copy_file(table, hidden); }, hidden_name, table)) {
      ctx.close_tables();
      return;
    }
  }
  progress(ctx, which == Copy::Regular ? "Creating file from backup  "
                                       : "Restoring hidden file        ");
  DbStatus done = hold_table(ctx, held);
  if (done.ok())
    done = facts.kind == CopyKind::Whole ? swap_in(ctx, copy, facts.records) : refill(ctx, copy);
  const std::uint32_t restored = done.ok() ? ctx.areas.current().reccount() : 0;
  ctx.close_tables();
  if (done.code == DbCode::IoError)  // the new table's files could not be written
    report_file_fault(ctx, "Cannot write " + file + ": " + system_reason(done.message));
  else if (!done.ok())
    show_store_fault(ctx, done.message);
  else
    note_done(ctx, "Restored " + grouped(restored) + " records from " + path);
}

}  // namespace

bool ZULRESTORE(Context& ctx, const std::string& file, const std::string& backup_name,
                const std::string& hidden_name, int language) {
  Console& con = ctx.rt.con;
  draw_maintenance_box(ctx, "RESTORE DATA FILE");
  con.say(5, 1, "Where is the file to copy back into system?");
  const std::string path = typed_directory(edit_text(ctx, 6, 1, "PATH", "A:\\", kPathWidth));
  if (!drive_root_ready(ctx, path)) {
    tell_and_wait(ctx, 8, "The drive is not ready - " + drive_root_pattern(path));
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
    } else if (const CopyFacts facts = examine_copy(copy); facts.kind == CopyKind::Unreadable) {
      con.clear_region(10, 0, 24, 79);
      tell_and_wait(ctx, 10, "The backup file is damaged: " + path + name);
    } else {
      restore_copy(ctx, file, hidden_name, which, copy, facts, path);
    }
  }
  con.clear();
  return true;
}

}  // namespace zp
