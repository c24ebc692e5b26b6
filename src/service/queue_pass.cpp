#include "service/queue_pass.h"

#include <algorithm>

#include "journal/page_queue.h"
#include "platform/files.h"
#include "modem/pager_call.h"
#include "runtime/values/value.h"
#include "service/due_list.h"
#include "service/entry_page.h"
#include "store/pager_fields.h"
#include "store/pager_record.h"

namespace zp {

namespace {

std::string two(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

enum class RowEnd { Done, Waiting };

// The entry of an ENTRY row, paged from its record in the current work area.
RowEnd page_entry_row(Context& ctx, const QueuedPage& row, const QueueHooks& hooks) {
  WorkArea& area = ctx.areas.current();
  const DbStatus s = row.recno > 0 ? area.go_to(row.recno) : DbStatus::fail(DbCode::NotFound, "");
  if (!s.ok() || area.eof() || area.deleted() || rtrim(area.get("NAME").str()) != row.name ||
      rtrim(area.get("BEEP_PHONE").str()) != row.beep_phone || row.entry < 1 || row.entry > kEntries) {
    if (hooks.note) hooks.note("SNPP page to " + row.name + ": record changed");
    return RowEnd::Done;
  }
  EntryPage page;
  page.entry = row.entry;
  page.pass_over_busy = true;
  page.on_fault = hooks.note;
  page.due = [&row](WorkArea& a) {
    const EntryFields e = entry_fields(a, row.entry);
    return e.dialed == 1 && e.date == row.due_date && rtrim(e.time) == row.due_time &&
           rtrim(e.send_phone) == row.send_phone;
  };
  page.before_call = [&] {
    if (hooks.announce) hooks.announce(row.name, row.send_name);
  };
  const DialAs as(ctx, DialTag{"ENTRY", row.name, row.entry, "via SNPP", 0, true});
  const EntryOutcome outcome = page_entry(ctx, page);
  return outcome == EntryOutcome::Busy || outcome == EntryOutcome::Kept ? RowEnd::Waiting : RowEnd::Done;
}

// A NUMBER row: the number dialed as the service dials a record's.
RowEnd dial_number_row(Context& ctx, const QueuedPage& row, const QueueHooks& hooks) {
  if (hooks.announce) hooks.announce(row.beep_phone, row.send_name);
  const DialAs as(ctx, DialTag{"SNPP", "", 0, row.send_name, 0, true});
  PagerLine line;
  line.beep_phone = row.beep_phone;
  line.pdelay = row.pdelay;  // as a record's PDELAY stands: its full width
  line.pdelay.resize(std::max<std::size_t>(line.pdelay.size(), kPdelayWidth), ' ');
  return MULT_DIAL(ctx, line, row.send_phone) ? RowEnd::Done : RowEnd::Waiting;
}

DbStatus mark_done(WorkArea& queue, Clock& clock, const std::string& station) {
  const DateTime t = clock.now();
  DbStatus s = queue.put("STATE", Value::number(kQueueDone));
  if (s.ok()) s = queue.put("DONEDATE", Value::date(Date::from_ymd(t.year, t.month, t.day)));
  if (s.ok()) s = queue.put("DONETIME", Value::text(two(t.hour) + ":" + two(t.minute) + ":" + two(t.second)));
  if (s.ok()) s = queue.put("STATION", Value::text(station.substr(0, 20)));
  if (s.ok()) s = queue.commit();
  return s;
}

}  // namespace

bool QueuePass::worth_reading(std::int64_t now_moment, std::int64_t steady_ms) {
  if (last_look_ms_ >= 0 && steady_ms - last_look_ms_ < kLookEveryMs) return false;
  last_look_ms_ = steady_ms;
  // The name is looked up in the directory once, and again at most once a
  // minute while there is no queue.
  if (path_.empty() || (!file_stamp(path_).exists && now_moment != looked_up_)) {
    path_ = resolve(dir_, kPageQueueTable);
    looked_up_ = now_moment;
  }
  const FileStamp stamp = file_stamp(path_);
  if (!stamp.exists || stamp.size == 0) return false;
  if (!read_once_ || !(stamp == seen_)) return true;
  return next_waiting_ >= 0 && now_moment >= next_waiting_;
}

void QueuePass::serve(Context& ctx, std::int64_t now_moment, const QueueHooks& hooks) {
  Clock& clock = ctx.rt.clock;
  WorkArea queue(&clock);
  TableOptions options;
  options.clock = &clock;
  options.mode = OpenMode::Shared;
  const std::string path = path_.empty() ? resolve(dir_, kPageQueueTable) : path_;
  const DbStatus opened = queue.use(path, options);
  if (!opened.ok()) {
    // A queue held by the gateway's clean-up a moment, or damaged: looked at
    // again in a minute, never written meanwhile.
    if (opened.code != DbCode::SharingConflict && hooks.note) hooks.note("Page queue not read: " + opened.message);
    read_once_ = true;
    seen_ = file_stamp(path);
    next_waiting_ = now_moment + 1;
    return;
  }
  std::int64_t next = -1;
  auto later = [&](std::int64_t m) { next = next < 0 ? m : std::min(next, m); };
  const std::uint32_t rows = queue.reccount();
  for (std::uint32_t r = 1; r <= rows; ++r) {
    if (!queue.go_to(r).ok() || queue.deleted() || queue.get("STATE").num() != kQueueWaiting) continue;
    const QueuedPage seen = queued_page_of(queue);
    const std::int64_t due = schedule_moment(seen.due_date, seen.due_time);
    if (due > now_moment) {
      later(due);
      continue;
    }
    if (!queue.lock_record().ok()) {  // another service is dialing it
      later(now_moment + 1);
      continue;
    }
    // The lock read the row again.
    if (queue.get("STATE").num() != kQueueWaiting) {
      queue.unlock();
      continue;
    }
    const QueuedPage row = queued_page_of(queue);
    const RowEnd end = row.kind == QueuedPage::Kind::Entry ? page_entry_row(ctx, row, hooks)
                                                           : dial_number_row(ctx, row, hooks);
    if (end == RowEnd::Done) {
      if (const DbStatus s = mark_done(queue, clock, station_); !s.ok() && hooks.note)
        hooks.note("Page queue not written: " + s.message);
    } else {
      later(now_moment + 1);
    }
    queue.unlock();
  }
  queue.close();
  read_once_ = true;
  seen_ = file_stamp(path);
  next_waiting_ = next;
}

}  // namespace zp
