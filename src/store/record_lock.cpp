#include "store/record_lock.h"

#include "runtime/values/value.h"
#include "runtime/widgets/menu.h"
#include "store/store_fault.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kRetryAttempts = 10;

enum class LockTry { Locked, Busy, Fault };

// One attempt; a failure that is not another station's lock is shown.
LockTry try_lock(Context& ctx, WorkArea& area) {
  const DbStatus s = area.lock_record();
  if (s.ok()) return LockTry::Locked;
  if (s.code == DbCode::LockFailed) return LockTry::Busy;
  show_store_fault(ctx, s.message);
  return LockTry::Fault;
}

// The busy dialog; gives the choice: 1 RE-TRY, 2 QUIT, 0 Esc.
int busy_dialog(Runtime& rt) {
  static const std::vector<Prompt> prompts = {
      {12, 19, " RE-TRY ", " TRY TO WRITE RECORD AGAIN "},
      {12, 27, " QUIT ", " IGNORE CHANGES - RETURN OF MAIN SCREEN"},
  };
  ZULFALLWIN(rt, 10, 10, 14, 56, 10, 176, 1);
  rt.con.say(12, 12, "BUSY !:");
  rt.con.say(12, 34, "TRIES:");
  return menu_to(rt, prompts, 1);
}

// Ten attempts in a row, the number of each written before it.
LockTry retry(Context& ctx, WorkArea& area) {
  LockTry result = LockTry::Busy;
  for (int attempt = 1; attempt <= kRetryAttempts && result == LockTry::Busy; ++attempt) {
    ctx.rt.con.say(12, 40, num_text(attempt, 10));
    result = try_lock(ctx, area);
  }
  return result;
}

}  // namespace

bool ZULRECLOCK(Context& ctx, int /*language*/) {
  WorkArea& area = ctx.areas.current();
  if (!area.used() || area.eof()) return false;
  LockTry result = try_lock(ctx, area);
  if (result != LockTry::Busy) return result == LockTry::Locked;

  Runtime& rt = ctx.rt;
  SavedScreen saved = rt.con.save();
  while (result == LockTry::Busy) {
    if (busy_dialog(rt) != 1) return false;
    result = retry(ctx, area);
  }
  if (result == LockTry::Fault) return false;

  rt.con.clear();  // also discards the pending form fields
  rt.con.restore(saved);
  saved = rt.con.save();
  ZULFALLWIN(rt, 10, 10, 14, 34, 10, 176, 1);
  rt.con.say(12, 12, "CLEAR ! TRY NOW !");
  menu_to(rt, {{12, 29, "OK", ""}}, 1);
  rt.con.restore(saved);
  return true;
}

}  // namespace zp
