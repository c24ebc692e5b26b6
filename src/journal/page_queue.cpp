/*
 * Runs the queue table of pages to be sent, through which separate processes hand pages over. A
 * row is appended as waiting, becomes done through mark_queued_done(), may be set back to waiting
 * by requeue_queued_number(), and is removed once it has been done long enough. Functions that
 * change a waiting or done row first test it without a lock, then lock it and test it again before
 * writing, since another station may have changed it in between. Apart from append_queued_page(),
 * a missing table counts as an empty queue.
 */
#include "journal/page_queue.h"

#include "journal/table_times.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"

namespace zp {

namespace {


constexpr int kLockTries = 20;  // 50 ms apart: a second at most
constexpr int kLockWaitMs = 50;

// Does not make the table: callers look first whether the file exists.
DbStatus open_queue(WorkArea& area, const std::string& dir, Clock& clock) {
  TableOptions options;
  options.clock = &clock;
  options.mode = OpenMode::Shared;
  return area.use(resolve(dir, kPageQueueTable), options);
}

// A row marked deleted keeps its STATE, so both must be tested.
bool waiting_row(const WorkArea& area) { return !area.deleted() && area.get("STATE").num() == kQueueWaiting; }

}  // namespace

const std::vector<FieldDef>& page_queue_fields() {
  static const std::vector<FieldDef> fields = {
      {"QDATE", 'D', 8, 0},       {"QTIME", 'C', 8, 0},      {"KIND", 'C', 6, 0},
      {"NAME", 'C', 40, 0},       {"BEEP_PHONE", 'C', 22, 0}, {"ENTRY", 'N', 1, 0},
      {"PDELAY", 'C', 9, 0},      {"SENDPHONE", 'C', 20, 0}, {"SENDNAME", 'C', 31, 0},
      {"DUEDATE", 'D', 8, 0},     {"DUETIME", 'C', 5, 0},    {"STATE", 'N', 1, 0},
      {"DONEDATE", 'D', 8, 0},    {"DONETIME", 'C', 8, 0},   {"STATION", 'C', 20, 0},
      {"SOURCE", 'C', 40, 0},     {"RECNO", 'N', 10, 0},
  };
  return fields;
}

DbStatus create_page_queue(const std::string& path, Clock* clock) {
  return DbfTable::create(path, page_queue_fields(), clock, false);
}

DbStatus append_queued_page(const std::string& dir, const QueuedPage& page, Clock& clock) {
  const std::string path = resolve(dir, kPageQueueTable);
  if (!file_exists(path)) {
    const DbStatus made = create_page_queue(path, &clock);
    if (!made.ok() && !file_exists(path)) return made;  // another process may have made it meanwhile
  }
  WorkArea area(&clock);
  TableOptions options;
  options.clock = &clock;
  options.mode = OpenMode::Shared;
  options.append_wait_ms = 1000;
  ZP_TRY(area.use(path, options));
  const DateTime t = clock.now();
  // DONEDATE, DONETIME and STATION are not given here; mark_queued_done() fills them when the page
  // is finished.
  DbStatus s = area.append_record({
      {"QDATE", Value::date(Date::from_ymd(t.year, t.month, t.day))},
      {"QTIME", Value::text(two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second))},
      {"KIND", Value::text(page.kind == QueuedPage::Kind::Entry ? kQueueEntry : kQueueNumber)},
      {"NAME", Value::text(page.name)},
      {"BEEP_PHONE", Value::text(page.beep_phone)},
      {"ENTRY", Value::number(page.entry)},
      {"PDELAY", Value::text(page.pdelay)},
      {"SENDPHONE", Value::text(page.send_phone)},
      {"SENDNAME", Value::text(page.send_name)},
      {"DUEDATE", Value::date(page.due_date)},
      {"DUETIME", Value::text(page.due_time)},
      {"STATE", Value::number(kQueueWaiting)},
      {"SOURCE", Value::text(page.source)},
      {"RECNO", Value::number(static_cast<double>(page.recno))},
  });
  const DbStatus c = area.close();
  // The append's failure is reported before that of the close; a failed close alone still makes
  // the call fail.
  return s.ok() ? c : s;
}

// Returns 0 when the table is missing, when it can't be opened exclusively, and when the pack
// fails, so the count covers only rows really gone.
int remove_old_queue_rows(const std::string& dir, Date today, Clock& clock) {
  const std::string path = resolve(dir, kPageQueueTable);
  if (!file_exists(path)) return 0;
  WorkArea area(&clock);
  TableOptions options;
  options.clock = &clock;
  options.mode = OpenMode::Exclusive;
  if (!area.use(path, options).ok()) return 0;
  int removed = 0;
  for (DbStatus s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
    if (area.deleted() || area.get("STATE").num() != kQueueDone) continue;
    const Date done = area.get("DONEDATE").dat();
    // A done row without a date is kept, as its age is unknown. Otherwise the row stays through
    // day DONEDATE + kQueueKeepDays and goes the day after.
    if (done.empty() || done.jdn + kQueueKeepDays >= today.jdn) continue;
    if (area.delete_record().ok()) ++removed;
  }
  if (removed > 0 && !area.pack().ok()) removed = 0;  // a failed pack leaves the rows, marked
  area.close();
  return removed;
}

// Reads the row the area stands on. Texts lose their padding so that they compare equal to the
// values they were stored from; a KIND other than kQueueNumber reads as Entry.
QueuedPage queued_page_of(const WorkArea& area) {
  QueuedPage p;
  p.kind = rtrim(area.get("KIND").str()) == kQueueNumber ? QueuedPage::Kind::Number : QueuedPage::Kind::Entry;
  p.name = rtrim(area.get("NAME").str());
  p.beep_phone = rtrim(area.get("BEEP_PHONE").str());
  p.entry = static_cast<int>(area.get("ENTRY").num());
  p.pdelay = rtrim(area.get("PDELAY").str());
  p.send_phone = rtrim(area.get("SENDPHONE").str());
  p.send_name = rtrim(area.get("SENDNAME").str());
  p.due_date = area.get("DUEDATE").dat();
  p.due_time = rtrim(area.get("DUETIME").str());
  p.source = rtrim(area.get("SOURCE").str());
  p.recno = static_cast<std::uint32_t>(area.get("RECNO").num());
  return p;
}

// The caller must have locked the row and must unlock it afterwards. Each step runs only if the
// one before worked, and the commit comes last, so success means that all four fields were
// written.
DbStatus mark_queued_done(WorkArea& queue, Clock& clock, const std::string& station) {
  const DateTime t = clock.now();
  DbStatus s = queue.put("STATE", Value::number(kQueueDone));
  if (s.ok()) s = queue.put("DONEDATE", Value::date(Date::from_ymd(t.year, t.month, t.day)));
  if (s.ok()) s = queue.put("DONETIME", Value::text(two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second)));
  // STATION is 20 wide; requeue_queued_number() cuts the name the same way before it compares.
  if (s.ok()) s = queue.put("STATION", Value::text(station.substr(0, 20)));
  if (s.ok()) s = queue.commit();
  return s;
}

// Reads without locks, so a page may be taken or finished by the time the caller sees it. An empty
// result can also mean that the table could not be opened.
std::vector<QueuedPage> waiting_queued_pages(const std::string& dir, Clock& clock) {
  std::vector<QueuedPage> out;
  WorkArea area(&clock);
  if (!file_exists(resolve(dir, kPageQueueTable)) || !open_queue(area, dir, clock).ok()) return out;
  // The count is taken once: rows appended during the walk wait for the next call.
  const std::uint32_t rows = area.reccount();
  for (std::uint32_t r = 1; r <= rows; ++r)
    if (area.go_to(r).ok() && waiting_row(area)) out.push_back(queued_page_of(area));
  area.close();
  return out;
}

// `match` may run twice for one row, before and after the lock, so it should only judge the page
// and not count or collect. Returns how many rows were marked done.
int close_queued_pages(const std::string& dir, Clock& clock, const std::string& station,
                       const std::function<bool(const QueuedPage&)>& match) {
  WorkArea area(&clock);
  if (!file_exists(resolve(dir, kPageQueueTable)) || !open_queue(area, dir, clock).ok()) return 0;
  int closed = 0;
  const std::uint32_t rows = area.reccount();
  for (std::uint32_t r = 1; r <= rows; ++r) {
    if (!area.go_to(r).ok() || !waiting_row(area) || !match(queued_page_of(area))) continue;
    DbStatus s = area.lock_record();
    for (int i = 0; i < kLockTries && s.code == DbCode::LockFailed; ++i) {
      db_wait_ms(&clock, kLockWaitMs);
      s = area.lock_record();
    }
    if (!s.ok()) continue;  // a service is dialing it
    // The lock read the row again.
    if (waiting_row(area) && match(queued_page_of(area)) && mark_queued_done(area, clock, station).ok()) ++closed;
    area.unlock();
  }
  area.close();
  return closed;
}

// Goes from the newest row to the oldest and sets back at most one, so of several equal pages the
// latest is sent again. False when none matches or the write fails.
bool requeue_queued_number(const std::string& dir, Clock& clock, const std::string& station,
                           const std::string& beep_phone, const std::string& pdelay,
                           const std::string& send_phone) {
  WorkArea area(&clock);
  if (!file_exists(resolve(dir, kPageQueueTable)) || !open_queue(area, dir, clock).ok()) return false;
  // Tests whatever row the area stands on at the moment, so the same call serves before and after
  // the lock.
  const auto matches = [&] {
    const QueuedPage p = queued_page_of(area);
    return !area.deleted() && area.get("STATE").num() == kQueueDone && p.kind == QueuedPage::Kind::Number &&
           p.beep_phone == beep_phone && p.pdelay == pdelay && p.send_phone == send_phone &&
           rtrim(area.get("STATION").str()) == station.substr(0, 20);
  };
  bool requeued = false;
  // r is unsigned: the loop must end at 0 before another step down would wrap round. An empty
  // table starts at 0 and is not entered.
  for (std::uint32_t r = area.reccount(); r >= 1 && !requeued; --r) {
    if (!area.go_to(r).ok() || !matches()) continue;
    DbStatus s = area.lock_record();
    for (int i = 0; i < kLockTries && s.code == DbCode::LockFailed; ++i) {
      db_wait_ms(&clock, kLockWaitMs);
      s = area.lock_record();
    }
    // A row that stays locked is passed over, and the search goes on with older ones.
    if (!s.ok()) continue;
    if (matches()) {
      s = area.put("STATE", Value::number(kQueueWaiting));
      // The done fields are emptied along with the change of state, so the row again looks like
      // one just appended; its QDATE and QTIME stay.
      if (s.ok()) s = area.put("DONEDATE", Value::date(Date{}));
      if (s.ok()) s = area.put("DONETIME", Value::text(""));
      if (s.ok()) s = area.put("STATION", Value::text(""));
      if (s.ok()) s = area.commit();
      requeued = s.ok();
    }
    area.unlock();
  }
  area.close();
  return requeued;
}

}  // namespace zp
