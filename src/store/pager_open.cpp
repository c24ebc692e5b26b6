#include "store/pager_open.h"

#include <optional>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "store/index_build.h"
#include "store/pager_fields.h"
#include "store/store_fault.h"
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

// The sequence's own messages: on row 24 until a key when someone is at the
// station, on the unattended caller's note otherwise.
void tell(Context& ctx, const PagerOpenWay& way, const std::string& text) {
  if (!way.unattended)
    show_store_fault(ctx, text);
  else if (way.note)
    way.note(text);
}

enum class IndexState { Sound, Refused, Busy };

// Step 3 of the opening sequence: the index, when it is there and sound;
// `why` says what is wrong otherwise. The table stays open either way.
IndexState attach_index(Context& ctx, std::string& why) {
  WorkArea& area = ctx.areas.current();
  const std::string path = resolve(ctx.dir, kPagerIndex);
  if (!file_exists(path)) {
    why = std::string(kPagerIndex) + " is missing";
    return IndexState::Refused;
  }
  DbStatus s = area.set_index({path});
  if (s.ok()) s = check_pager_index(area);
  if (s.ok()) return IndexState::Sound;
  area.clear_index();
  why = s.message;
  return s.code == DbCode::SharingConflict ? IndexState::Busy : IndexState::Refused;
}

enum class Rebuild { Built, Held, Failed };

// A refused index built afresh, when this station can hold the table
// exclusive for it: "Indexing" over the screen, which comes back as it was.
// The table is closed afterwards. Held: another station has the table
// open; Failed: `fault` says why.
Rebuild rebuild_refused_index(Context& ctx, DbStatus& fault) {
  WorkArea& area = ctx.areas.current();
  area.close();
  fault = area.use(resolve(ctx.dir, kPagerTable), OpenMode::Exclusive);
  if (!fault.ok()) return area.net_error() ? Rebuild::Held : Rebuild::Failed;
  Console& con = ctx.rt.con;
  const SavedScreen saved = con.save();
  fault = build_pager_index(ctx);
  con.restore(saved);
  const DbStatus closed = area.close();
  if (fault.ok()) fault = closed;
  return fault.ok() ? Rebuild::Built : Rebuild::Failed;
}

}  // namespace

void tell_lost_records(Context& ctx, const PagerOpenWay& way) {
  const std::size_t lost = ctx.areas.current().lost_tail_records();
  if (lost == 0) {
    ctx.st.lost_records_told = false;
    return;
  }
  if (ctx.st.lost_records_told) return;
  ctx.st.lost_records_told = true;
  tell(ctx, way, lost_records_text(lost));
}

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

PagerOpen open_pager_table(Context& ctx, const PagerOpenWay& way, std::string* reason) {
  ctx.areas.select('A');
  WorkArea& area = ctx.areas.current();
  auto outcome = [&](PagerOpen o, const std::string& why) {
    if (reason) *reason = why;
    return o;
  };
  // Once the index has been rebuilt, or cannot be, the table is opened
  // again and left in record order with this outcome.
  std::optional<PagerOpen> without_index;
  std::string index_fault;
  bool rebuilt = false;
  for (;;) {
    DbStatus why;
    if (ZULNETUSE(ctx, kPagerTable, false, 5, &why)) {
      const std::string fault = pager_structure_fault(area.fields());
      if (!fault.empty()) {
        area.close();
        why = DbStatus::fail(DbCode::BadArgument, fault);
      } else {
        tell_lost_records(ctx, way);
        IndexState index = IndexState::Refused;
        if (!without_index) index = attach_index(ctx, index_fault);
        if (index == IndexState::Sound) return PagerOpen::Ready;
        if (index == IndexState::Busy) {
          area.close();
          if (!way.unattended) ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
          return outcome(PagerOpen::Busy, index_fault);
        }
        // An index refused again just after this station built it is left
        // to the clean-up.
        if (!without_index && rebuilt) without_index = PagerOpen::IndexMissing;
        if (without_index) {
          why = area.go_top();  // record order
          if (why.ok()) return outcome(*without_index, index_fault);
          area.close();
        } else {
          DbStatus failed;
          switch (rebuild_refused_index(ctx, failed)) {
            case Rebuild::Built:
              rebuilt = true;
              break;
            case Rebuild::Held:
              without_index = PagerOpen::IndexHeld;
              break;
            case Rebuild::Failed:
              index_fault = std::string(kPagerIndex) + " cannot be rebuilt: " + failed.message;
              if (!way.unattended) show_store_fault(ctx, index_fault);
              without_index = PagerOpen::IndexMissing;
              break;
          }
          continue;
        }
      }
    } else if (why.code == DbCode::SharingConflict) {
      if (!way.unattended) ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
      return outcome(PagerOpen::Busy, std::string("Busy File: ") + kBusyName);
    }
    if (way.unattended) return outcome(PagerOpen::TableFault, table_fault_text(why));
    if (runtime_error_window(ctx.rt, table_fault_text(why)) == ErrorChoice::Quit)
      return PagerOpen::Quit;
  }
}

PagerOpen open_pager_table(Context& ctx, std::string* reason) {
  return open_pager_table(ctx, PagerOpenWay{}, reason);
}

std::string lost_records_text(std::size_t lost) {
  if (lost == 1) return "1 record added just before a power failure was lost";
  return std::to_string(lost) + " records added just before a power failure were lost";
}

void show_index_missing(Context& ctx) {
  ctx.rt.con.clear();
  ctx.rt.con.say(1, 1, "Index missing, Select Clean-up file from");
  // Closed before the wait, so no table is held open while the message stands.
  ctx.close_tables();
  ctx.rt.wait_key();
}

}  // namespace zp
