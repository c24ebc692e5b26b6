/*
 * Opens the pager table and decides whether its index may order it. open_pager_table loops:
 * ZULNETUSE opens the file, the structure is checked, then attach_index tries the index. An
 * outcome the caller can act on leaves the loop; a table failure goes to the error window, where
 * anything but Quit starts the sequence again. Wherever the table is rejected after opening it is
 * closed first, so the next round opens it afresh.
 */
#include "store/pager_open.h"

#include <optional>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "store/pager_fields.h"
#include "ui/error_window.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kOpenAttempts = 5;
constexpr const char* kBusyName = "Zulmark Pager File";

// The description of a table that cannot be used, for the error window.
std::string table_fault_text(const DbStatus& s) {
  const std::string name = kPagerTable;
  if (s.code == DbCode::Damaged) return name + " is damaged: " + s.message;
  if (s.code == DbCode::BadArgument) return name + " is not a pager table: " + s.message;
  return name + " cannot be opened: " + s.message;
}

// Step 3 of the opening sequence: the index, when it is there and sound.
// Nothing when the table itself fails (it is closed then, and `fault` says
// why).
std::optional<PagerOpen> attach_index(Context& ctx, std::string* reason, DbStatus& fault) {
  WorkArea& area = ctx.areas.current();
  const std::string path = resolve(ctx.dir, kPagerIndex);
  // Stores the reason only when the caller gave a place for it, and yields the outcome that leaves
  // the table open.
  auto missing = [&](const std::string& why) {
    if (reason) *reason = why;
    return PagerOpen::IndexMissing;
  };
  if (!file_exists(path)) return missing(std::string(kPagerIndex) + " is missing");
  DbStatus s = area.set_index({path});
  if (s.ok()) s = check_pager_index(area);
  if (s.ok()) return PagerOpen::Ready;
  // The rejected index is detached before anything else, so that the go_top below follows record
  // order and not the faulty tree.
  area.clear_index();
  // A sharing conflict says nothing about the index being bad, so it ends as Busy and does not
  // send the operator to the clean-up.
  if (s.code == DbCode::SharingConflict) {
    area.close();
    ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
    return PagerOpen::Busy;
  }
  fault = area.go_top();  // back to record order
  if (!fault.ok()) {
    area.close();
    return std::nullopt;
  }
  return missing(s.message);
}

}  // namespace

DbStatus check_pager_index_key(WorkArea& area) {
  NtxIndex* ix = area.controlling();
  if (!ix) return DbStatus::fail(DbCode::NotFound, std::string(kPagerIndex) + " is not open");
  // Blanks around the expression and letter case are ignored, so " NAME " passes for "name".
  if (upper(alltrim(ix->key_expr())) != upper(kPagerKey))
    return DbStatus::fail(DbCode::Damaged,
                          std::string(kPagerIndex) + " has the key " + ix->key_expr());
  return DbStatus::success();
}

DbStatus check_pager_index(WorkArea& area) {
  ZP_TRY(check_pager_index_key(area));
  return area.check_indexes();
}

bool ZULNETUSE(Context& ctx, const std::string& file, bool exclusive, int /*wait*/,
               DbStatus* failure) {
  WorkArea& area = ctx.areas.current();
  // The run-time exclusive setting wins even when the caller asks for shared.
  const OpenMode mode =
      exclusive || ctx.rt.set.exclusive ? OpenMode::Exclusive : OpenMode::Shared;
  const std::string path = resolve(ctx.dir, file);
  DbStatus last;
  // The fifth refusal is also followed by its wait, so a file that stays busy costs about five
  // seconds when no key is pressed.
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    last = area.use(path, mode);
    if (last.ok()) {
      if (failure) *failure = DbStatus::success();
      return true;
    }
    if (!area.net_error()) break;  // not another station: waiting cannot help
    ctx.rt.inkey(1.0);
  }
  ctx.rt.discard_fields();
  if (failure) *failure = last;
  return false;
}

void ZULNOUSE(Context& ctx, const std::string& name, int /*language*/) {
  Console& con = ctx.rt.con;
  const SavedScreen saved = con.save();
  ZULFILLWIN(ctx.rt, 10, 10, 14, 59, 176, 1);
  con.say(12, 12, "Busy File: " + name);
  ctx.rt.wait_key();
  con.restore(saved);
}

PagerOpen open_pager_table(Context& ctx, std::string* reason) {
  ctx.areas.select('A');
  WorkArea& area = ctx.areas.current();
  for (;;) {
    // Fresh for each round; it is filled by ZULNETUSE, by attach_index or by the structure check,
    // and the error window reads it at the bottom.
    DbStatus why;
    if (ZULNETUSE(ctx, kPagerTable, false, 5, &why)) {
      const std::string fault = pager_structure_fault(area.fields());
      if (fault.empty()) {
        // An empty outcome means attach_index has closed the table and put its reason in `why`, so
        // control falls through to the error window.
        if (std::optional<PagerOpen> outcome = attach_index(ctx, reason, why)) return *outcome;
      } else {
        area.close();
        why = DbStatus::fail(DbCode::BadArgument, fault);
      }
    } else if (why.code == DbCode::SharingConflict) {
      ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
      return PagerOpen::Busy;
    }
    if (runtime_error_window(ctx.rt, table_fault_text(why)) == ErrorChoice::Quit)
      return PagerOpen::Quit;
  }
}

void show_index_missing(Context& ctx) {
  ctx.rt.con.clear();
  ctx.rt.con.say(1, 1, "Index missing, Select Clean-up file from");
  // Closed before the wait, so no table is held open while the message stands.
  ctx.close_tables();
  ctx.rt.wait_key();
}

}  // namespace zp
