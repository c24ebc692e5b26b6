#include "journal/page_queue.h"

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"

namespace zp {

namespace {

std::string two(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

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
  DbStatus s = area.append_record({
      {"QDATE", Value::date(Date::from_ymd(t.year, t.month, t.day))},
      {"QTIME", Value::text(two(t.hour) + ":" + two(t.minute) + ":" + two(t.second))},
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
  return s.ok() ? c : s;
}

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
    if (done.empty() || done.jdn + kQueueKeepDays >= today.jdn) continue;
    if (area.delete_record().ok()) ++removed;
  }
  if (removed > 0 && !area.pack().ok()) removed = 0;  // a failed pack leaves the rows, marked
  area.close();
  return removed;
}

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

}  // namespace zp
