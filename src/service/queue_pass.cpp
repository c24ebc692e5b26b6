/*
 * Works through the page queue table, paging each waiting row that has fallen due. worth_reading
 * is the cheap test made first, from the file's stamp and the earliest moment a waiting row needs
 * attention; serve then walks the table and sets both for the next test. Each due row is locked,
 * read again, put to the missed-pages hook and then paged, either from its pager record or as a
 * bare number. The row end that comes back decides whether the row is marked done or looked at
 * again a minute later.
 */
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

enum class RowEnd { Done, Waiting };

constexpr const char* kViaSnpp = "via SNPP";

// The entry of an ENTRY row, paged from its record in the current work area.
RowEnd page_entry_row(Context& ctx, const QueuedPage& row, const QueueHooks& hooks, const MissedWord& word) {
  WorkArea& area = ctx.areas.current();
  const DbStatus s = row.recno > 0 ? area.go_to(row.recno) : DbStatus::fail(DbCode::NotFound, "");
  // A record number can come to hold something else, so name and pager number must still match the
  // row. A mismatch ends the row as Done, since waiting would not bring the record back.
  if (!s.ok() || area.eof() || area.deleted() || rtrim(area.get("NAME").str()) != row.name ||
      rtrim(area.get("BEEP_PHONE").str()) != row.beep_phone || row.entry < 1 || row.entry > kEntries) {
    if (hooks.note) hooks.note("SNPP page to " + row.name + ": record changed");
    return RowEnd::Done;
  }
  EntryPage page;
  page.entry = row.entry;
  page.pass_over_busy = true;
  page.on_fault = hooks.note;
  // Compares the entry with what the row was queued for: one disarmed, or given another date, time
  // or phone since, no longer counts as due for this row.
  page.due = [&row](WorkArea& a) {
    const EntryFields e = entry_fields(a, row.entry);
    return e.dialed == 1 && e.date == row.due_date && rtrim(e.time) == row.due_time &&
           rtrim(e.send_phone) == row.send_phone;
  };
  page.before_call = [&] {
    if (hooks.announce) hooks.announce(row.name, row.send_name);
  };
  page.dial_note = word.late_note.empty() ? kViaSnpp : std::string(kViaSnpp) + ", " + word.late_note;
  ctx.last_dial = {};
  const EntryOutcome outcome = page_entry(ctx, page);
  // Kept is reported as a dial too, although the row goes on waiting; the late hook below runs for
  // Paged alone.
  if ((outcome == EntryOutcome::Paged || outcome == EntryOutcome::Kept) && hooks.dialed)
    hooks.dialed(QueueDial{DialTag{"ENTRY", row.name, row.entry, kViaSnpp, 0, true}, row.recno, row.beep_phone,
                           {}, {}});
  if (outcome == EntryOutcome::Paged && !word.late_note.empty() && hooks.sent_late) hooks.sent_late(row);
  // Only Busy and Kept leave the row for another try; any other outcome closes it.
  return outcome == EntryOutcome::Busy || outcome == EntryOutcome::Kept ? RowEnd::Waiting : RowEnd::Done;
}

// A NUMBER row: the number dialed as the service dials a record's.
RowEnd dial_number_row(Context& ctx, const QueuedPage& row, const QueueHooks& hooks, const MissedWord& word) {
  if (hooks.announce) hooks.announce(row.beep_phone, row.send_name);
  const DialTag tag{"SNPP", "", 0, row.send_name, 0, true};
  bool sent = false;
  {
    // The late note is put only in the tag in force during the dial, as in "late by 2h05m OFFICE";
    // the hook below gets the plain tag.
    DialTag named = tag;
    if (!word.late_note.empty()) named.note = word.late_note + " " + row.send_name;
    const DialAs as(ctx, named);
    ctx.last_dial = {};
    sent = MULT_DIAL(ctx, queued_number_line(row.beep_phone, row.pdelay), row.send_phone);
  }
  if (hooks.dialed) hooks.dialed(QueueDial{tag, 0, row.beep_phone, row.pdelay, row.send_phone});
  if (sent && !word.late_note.empty() && hooks.sent_late) hooks.sent_late(row);
  return sent ? RowEnd::Done : RowEnd::Waiting;
}

}  // namespace

PagerLine queued_number_line(const std::string& beep_phone, const std::string& pdelay) {
  PagerLine line;
  line.beep_phone = beep_phone;
  line.pdelay = pdelay;
  // Pads a short delay to the field's width but never cuts a longer one.
  line.pdelay.resize(std::max<std::size_t>(line.pdelay.size(), kPdelayWidth), ' ');
  return line;
}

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
  // A changed stamp means a reading even before next_waiting_, so a newly added row is not left
  // until an older one falls due.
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
  // The stamp before the rows are counted: a row appended while this look
  // dials makes the next look read the queue again.
  const FileStamp before = file_stamp(path);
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
  // Keeps the earliest moment, with -1 for none: 110 followed by 101 leaves 101.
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
    // The lock is held through the whole dial, which keeps other services off the row, so every
    // path from here on must unlock it.
    if (!queue.lock_record().ok()) {  // another service is dialing it
      later(now_moment + 1);
      continue;
    }
    // The lock read the row again.
    if (queue.get("STATE").num() != kQueueWaiting) {
      queue.unlock();
      continue;
    }
    // Taken again under the lock, because the copy read before it may be out of date.
    const QueuedPage row = queued_page_of(queue);
    const MissedWord word = hooks.missed ? hooks.missed(row) : MissedWord{};
    if (word.hold) {  // looked at again as the list changes
      queue.unlock();
      later(now_moment + 1);
      continue;
    }
    const RowEnd end = row.kind == QueuedPage::Kind::Entry ? page_entry_row(ctx, row, hooks, word)
                                                           : dial_number_row(ctx, row, hooks, word);
    if (end == RowEnd::Done) {
      if (const DbStatus s = mark_queued_done(queue, clock, station_); !s.ok() && hooks.note)
        hooks.note("Page queue not written: " + s.message);
    } else {
      later(now_moment + 1);
    }
    queue.unlock();
  }
  queue.close();
  read_once_ = true;
  seen_ = before;
  // Stays -1 when no row is left waiting; then only a changed stamp leads to another reading.
  next_waiting_ = next;
}

}  // namespace zp
