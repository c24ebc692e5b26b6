#include "service/entry_page.h"

#include "modem/pager_call.h"
#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr int kLockTries = 60;
constexpr std::int64_t kLockRetryMs = 1000;

// The lock without the dialog, tried once a second for up to a minute
// while another station holds the record.
DbStatus lock_quietly(Context& ctx, WorkArea& area) {
  DbStatus s = area.lock_record();
  for (int i = 0; i < kLockTries && s.code == DbCode::LockFailed; ++i) {
    ctx.rt.pause_ms(kLockRetryMs);
    s = area.lock_record();
  }
  return s;
}

bool call(Context& ctx, WorkArea& area, const EntryPage& page) {
  if (page.before_call) page.before_call();
  const bool service = page.dial_kind == "ENTRY";
  const DialAs as(ctx, DialTag{page.dial_kind, rtrim(area.get("NAME").str()), page.entry, page.dial_note, 0,
                               service});
  return MULT_DIAL(ctx, pager_line(ctx), entry_fields(area, page.entry).send_phone);
}

void tell_fault(Context& ctx, const EntryPage& page, const std::string& message) {
  if (page.on_fault)
    page.on_fault(message);
  else
    show_store_fault(ctx, message);
}

// Disarms the entry and writes the record; the lock is released.
void disarm(Context& ctx, WorkArea& area, const EntryPage& page) {
  DbStatus s = area.put(numbered("DIALED", page.entry), Value::number(0));
  const DbStatus w = area.unlock();
  if (s.ok()) s = w;
  if (!s.ok()) tell_fault(ctx, page, s.message);
}

}  // namespace

EntryFields entry_fields(WorkArea& area, int entry) {
  EntryFields e;
  e.dialed = area.get(numbered("DIALED", entry)).num();
  e.date = area.get(numbered("DATE2CALL", entry)).dat();
  e.time = area.get(numbered("TIME2CALL", entry)).str();
  e.send_phone = area.get(numbered("SENDPHONE", entry)).str();
  e.send_name = area.get(numbered("SENDNAME", entry)).str();
  return e;
}

EntryOutcome page_entry(Context& ctx, const EntryPage& page) {
  WorkArea& area = ctx.areas.current();
  if (page.before_lock) page.before_lock();
  const DbStatus locked = page.pass_over_busy ? area.lock_record() : lock_quietly(ctx, area);
  if (locked.ok()) {
    if (area.deleted() || !page.due(area)) {
      area.unlock();
      return EntryOutcome::NotDue;
    }
    if (!call(ctx, area, page)) {
      area.unlock();
      return EntryOutcome::Kept;
    }
    disarm(ctx, area, page);
    return EntryOutcome::Paged;
  }
  if (locked.code != DbCode::LockFailed) {  // the record is gone or cannot be read
    tell_fault(ctx, page, locked.message);
    return EntryOutcome::NotDue;
  }
  if (page.pass_over_busy) return EntryOutcome::Busy;
  // Held elsewhere for a minute: page, then lock through the busy dialog.
  if (!area.refresh().ok() || area.deleted() || !page.due(area)) return EntryOutcome::NotDue;
  if (!call(ctx, area, page) || !ZULRECLOCK(ctx, ctx.st.SPEAK)) return EntryOutcome::Kept;
  disarm(ctx, area, page);
  return EntryOutcome::Paged;
}

}  // namespace zp
