/*
 * Keeps the list of missed pages in a table and tells the services which pages to hold and which
 * to send late. MissedList opens the table for each operation and closes it after: add_new()
 * appends WAITING rows, change_status() moves a row on under its lock, prune() drops old decided
 * rows. The first damage found stays in fault_, and from then on these operations return without
 * opening the table. MissedHolds sits on top with the WAITING and SEND rows in memory, read again
 * when the file's stamp changes.
 */
#include "journal/missed_pages.h"

#include <array>
#include <set>
#include <tuple>
#include <utility>

#include "journal/table_times.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"

namespace zp {

namespace {

constexpr int kLockTries = 20;  // 50 ms apart: a second at most
constexpr int kLockWaitMs = 50;

// The enum value is the index into these arrays, in both directions, so their order must stay that
// of MissedKind and MissedStatus. The table stores the texts, in columns 8 wide.
constexpr std::array<const char*, 5> kKinds = {"ENTRY", "WAKEUP", "GROUP", "RETRY", "SNPP"};
constexpr std::array<const char*, 5> kStatuses = {"WAITING", "SEND", "SENT", "SKIPPED", "CHANGED"};


// Copies the row the area stands on. An unknown KIND reads as Entry and an unknown STATUS as
// Waiting, so a row that can't be understood counts as undecided: it is not pruned.
MissedItem item_of(const WorkArea& area) {
  MissedItem m;
  m.kind = missed_kind_of(rtrim(area.get("KIND").str())).value_or(MissedKind::Entry);
  m.name = rtrim(area.get("NAME").str());
  m.beep_phone = rtrim(area.get("BEEP_PHONE").str());
  m.entry = static_cast<int>(area.get("ENTRY").num());
  m.due_date = area.get("DUEDATE").dat();
  m.due_time = area.get("DUETIME").str();
  m.send_phone = rtrim(area.get("SENDPHONE").str());
  m.found_date = area.get("FOUNDDATE").dat();
  m.found_time = area.get("FOUNDTIME").str();
  m.station = rtrim(area.get("STATION").str());
  m.status = missed_status_of(rtrim(area.get("STATUS").str())).value_or(MissedStatus::Waiting);
  m.done_date = area.get("DONEDATE").dat();
  m.done_time = area.get("DONETIME").str();
  m.row = area.recno();
  return m;
}

// What tells one page from another (MissedItem::same_page).
using PageKey = std::tuple<int, std::string, std::string, int, std::int32_t, std::string>;
// Must compare the same fields in the same way as MissedItem::same_page, or add_new() would list
// pages that same_page() calls equal. The time is cut to HH:MM: "08:15:30" and "08:15" give one
// key.
PageKey page_key(const MissedItem& m) {
  return {static_cast<int>(m.kind), rtrim(m.name), rtrim(m.beep_phone), m.entry, m.due_date.jdn, m.due_time.substr(0, 5)};
}

// Only LockFailed is tried again, 20 times at most after the first try; any other failure returns
// at once. On success the caller holds the lock and must release it.
DbStatus lock_waiting(WorkArea& area, Clock& clock) {
  DbStatus s = area.lock_record();
  for (int i = 0; i < kLockTries && s.code == DbCode::LockFailed; ++i) {
    db_wait_ms(&clock, kLockWaitMs);
    s = area.lock_record();
  }
  return s;
}

}  // namespace

const std::vector<FieldDef>& missed_fields() {
  static const std::vector<FieldDef> fields = {
      {"KIND", 'C', 8, 0},       {"NAME", 'C', 40, 0},      {"BEEP_PHONE", 'C', 22, 0},
      {"ENTRY", 'N', 2, 0},      {"DUEDATE", 'D', 8, 0},    {"DUETIME", 'C', 5, 0},
      {"SENDPHONE", 'C', 20, 0}, {"FOUNDDATE", 'D', 8, 0},  {"FOUNDTIME", 'C', 8, 0},
      {"STATION", 'C', 20, 0},   {"STATUS", 'C', 8, 0},     {"DONEDATE", 'D', 8, 0},
      {"DONETIME", 'C', 8, 0},
  };
  return fields;
}

DbStatus create_missed_table(const std::string& path, Clock* clock) {
  return DbfTable::create(path, missed_fields(), clock, false);
}

const char* missed_kind_text(MissedKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::optional<MissedKind> missed_kind_of(std::string_view text) {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (text == kKinds[i]) return static_cast<MissedKind>(i);
  return std::nullopt;
}

const char* missed_status_text(MissedStatus status) { return kStatuses[static_cast<std::size_t>(status)]; }

std::optional<MissedStatus> missed_status_of(std::string_view text) {
  for (std::size_t i = 0; i < kStatuses.size(); ++i)
    if (text == kStatuses[i]) return static_cast<MissedStatus>(i);
  return std::nullopt;
}

// What the page sends, who found it and its status take no part, so a row still matches its page
// after those differ.
bool MissedItem::same_page(const MissedItem& o) const {
  return kind == o.kind && rtrim(name) == rtrim(o.name) && rtrim(beep_phone) == rtrim(o.beep_phone) &&
         entry == o.entry && due_date == o.due_date && due_time.substr(0, 5) == o.due_time.substr(0, 5);
}

MissedList::MissedList(std::string dir, Clock& clock) : dir_(std::move(dir)), clock_(clock) {}

std::string MissedList::path() const { return resolve(dir_, kMissedTable); }

// Keeps the first failure and ignores later ones. The fixed prefix makes fault_ non-empty even
// when the engine gives no message, which failed() relies on.
void MissedList::fail(const DbStatus& s) {
  if (fault_.empty()) fault_ = "Missed-pages list damaged: " + s.message;
}

// Only fault_told_ changes here: clearing fault_ would make failed() false and put the table back
// in use.
std::string MissedList::take_fault() {
  if (fault_.empty() || fault_told_) return {};
  fault_told_ = true;
  return fault_;
}

void MissedList::prune(Date today) {
  if (failed() || !file_exists(path())) return;
  TableOptions options;
  options.clock = &clock_;
  // An exclusive open is what shows that no other station uses the table; pack() moves rows, so
  // the row numbers others hold would no longer fit.
  options.mode = OpenMode::Exclusive;
  WorkArea area(&clock_);
  const DbStatus opened = area.use(path(), options);
  if (!opened.ok()) {
    if (opened.code == DbCode::Damaged) fail(opened);
    return;  // another station has it open: the rows stay
  }
  bool removed = false;
  for (DbStatus s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
    if (area.deleted()) continue;
    const MissedItem m = item_of(area);
    // SEND rows have no done date yet, so their age counts from the due date.
    const Date day = m.done_date.empty() ? m.due_date : m.done_date;
    // With 30 days to keep, a row done on day 100 stays through day 130 (100 + 30 >= 130) and goes
    // on day 131.
    if (m.status == MissedStatus::Waiting || day.jdn + kKeepDays >= today.jdn) continue;
    // The delete stands left of the || so that it runs for each old row; the other way round it
    // would be skipped after the first success.
    removed = area.delete_record().ok() || removed;
  }
  if (removed) area.pack();  // a failed pack leaves the rows, marked
  area.close();
}

bool MissedList::read_all(std::vector<MissedItem>& out) {
  out.clear();
  if (failed() || !file_exists(path())) return false;
  TableOptions options;
  options.clock = &clock_;
  options.read_only = true;
  WorkArea area(&clock_);
  DbStatus s = area.use(path(), options);
  if (!s.ok()) {
    if (s.code == DbCode::Damaged) fail(s);
    return false;
  }
  for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1))
    if (!area.deleted()) out.push_back(item_of(area));
  area.close();
  // A read that breaks off gives no rows at all, so a caller never acts on part of the list.
  if (!s.ok()) {
    if (s.code == DbCode::Damaged) fail(s);
    out.clear();
    return false;
  }
  return true;
}

// Fills in the found date, time, station and status of the caller's items as it goes; `row` is set
// only once the append has worked. Items listed already are left as they came.
bool MissedList::add_new(std::vector<MissedItem>& items, const std::string& station) {
  if (failed()) return false;
  if (!file_exists(path())) {
    const DbStatus made = create_missed_table(path(), &clock_);
    // Another station may have made it a moment ago: its table is as good.
    if (!made.ok() && !file_exists(path())) {
      // Failing to make the table puts the list out of use whatever the cause; a failed open below
      // does so only for damage.
      fail(made);
      return false;
    }
  }
  TableOptions options;
  options.clock = &clock_;
  WorkArea area(&clock_);
  DbStatus s = area.use(path(), options);
  if (!s.ok()) {
    if (s.code == DbCode::Damaged) fail(s);
    return false;
  }
  LockManager& locks = area.table().locks();
  bool locked = locks.try_append();
  for (int i = 0; i < kLockTries && !locked; ++i) {
    db_wait_ms(&clock_, kLockWaitMs);
    locked = locks.try_append();
  }
  if (!locked) {
    area.close();
    return false;
  }
  // Read under the append lock, so two stations finding one page list it once.
  std::set<PageKey> listed;
  for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1))
    if (!area.deleted()) listed.insert(page_key(item_of(area)));
  // The new rows go in as one append: one write, the header once.
  const DateTime t = clock_.now();
  RecordBatch batch(area);
  // Points into `items`, which must not grow or shrink until the row numbers are set.
  std::vector<MissedItem*> added;
  const auto field = [&](const char* name) { return area.table().field_index(name); };
  for (MissedItem& item : items) {
    if (!s.ok()) break;
    // The key joins the set here, so a page that occurs twice in `items` is also appended only
    // once.
    if (!listed.insert(page_key(item)).second) continue;  // listed already
    item.found_date = day_of(t);
    item.found_time = clock_time_text(t);
    item.station = station;
    item.status = MissedStatus::Waiting;
    batch.add_blank();
    const std::pair<const char*, Value> values[] = {
        {"KIND", Value::text(missed_kind_text(item.kind))},
        {"NAME", Value::text(item.name)},
        {"BEEP_PHONE", Value::text(item.beep_phone)},
        {"ENTRY", Value::number(item.entry)},
        {"DUEDATE", Value::date(item.due_date)},
        {"DUETIME", Value::text(item.due_time)},
        {"SENDPHONE", Value::text(item.send_phone)},
        {"FOUNDDATE", Value::date(item.found_date)},
        {"FOUNDTIME", Value::text(item.found_time)},
        {"STATION", Value::text(item.station)},
        {"STATUS", Value::text(missed_status_text(MissedStatus::Waiting))},
    };
    for (const auto& [name, value] : values)
      if (s.ok()) s = batch.set(field(name), value);
    added.push_back(&item);
  }
  // One value that could not be set leaves the whole batch unwritten.
  if (s.ok() && !batch.empty()) {
    s = area.append_records(batch);
    if (s.ok()) {
      // The area stands on the last new row after the append: with 3 rows added and recno() 12,
      // first is 12 + 1 - 3 = 10, and the items get 10, 11 and 12.
      const std::uint32_t first = area.recno() + 1 - static_cast<std::uint32_t>(added.size());
      for (std::size_t k = 0; k < added.size(); ++k) added[k]->row = first + static_cast<std::uint32_t>(k);
    }
    area.unlock();
  }
  // Held until the rows are written, so the next station to get the lock finds them in its own
  // reading.
  locks.unlock_append();
  area.close();
  if (!s.ok() && s.code == DbCode::Damaged) fail(s);
  return s.ok();
}

// Of two stations deciding on one page, only the first finds `from` still there; the second gets
// false. A row number of 0 means the item was never written.
bool MissedList::change_status(const MissedItem& item, MissedStatus from, MissedStatus to) {
  if (failed() || item.row == 0) return false;
  TableOptions options;
  options.clock = &clock_;
  WorkArea area(&clock_);
  DbStatus s = area.use(path(), options);
  if (s.ok()) s = area.go_to(item.row);
  if (s.ok()) s = lock_waiting(area, clock_);
  bool changed = false;
  if (s.ok()) {
    // The lock read the row again: another station may have decided meanwhile.
    const MissedItem now = item_of(area);
    // same_page() is checked as well as the status because a pack may have moved another page to
    // this row number since the item was read.
    if (!area.deleted() && now.status == from && now.same_page(item)) {
      s = area.put("STATUS", Value::text(missed_status_text(to)));
      // SEND and WAITING are not final, so they get no done date.
      if (s.ok() && to != MissedStatus::Send && to != MissedStatus::Waiting) {
        const DateTime t = clock_.now();
        s = area.put("DONEDATE", Value::date(day_of(t)));
        if (s.ok()) s = area.put("DONETIME", Value::text(clock_time_text(t)));
      }
      if (s.ok()) s = area.commit();
      changed = s.ok();
    }
    const DbStatus u = area.unlock();
    // A failed unlock also gives false, so false does not prove that the row is unchanged.
    if (s.ok()) s = u;
  }
  area.close();
  if (!s.ok() && s.code == DbCode::Damaged) fail(s);
  return changed && s.ok();
}

// list_ is built from dir_, since the parameter has been moved from by then; dir_ must stay
// declared before list_ in the class.
MissedHolds::MissedHolds(std::string dir, Clock& clock) : dir_(std::move(dir)), clock_(clock), list_(dir_, clock) {}

// Both held() and to_send() come through here and share looked_ms_, so a call of held() also puts
// off the next timed look of to_send().
void MissedHolds::refresh() {
  looked_ms_ = clock_.steady_ms();
  const FileStamp now = file_stamp(resolve(dir_, kMissedTable));
  if (looked_ && now == stamp_) return;
  looked_ = true;
  stamp_ = now;
  waiting_.clear();
  send_.clear();
  if (!now.exists) return;
  std::vector<MissedItem> rows;
  // The result can be ignored: read_all() leaves `rows` empty when it fails, and the old lists are
  // already cleared.
  list_.read_all(rows);  // a damaged list holds nothing
  for (MissedItem& m : rows) {
    if (m.status == MissedStatus::Waiting) waiting_.push_back(std::move(m));
    else if (m.status == MissedStatus::Send) send_.push_back(std::move(m));
  }
}

// Looks at the file's stamp on each call, without the one-second pause of to_send(), so a decision
// made at another station counts at the next page.
bool MissedHolds::held(const MissedItem& page) {
  refresh();
  for (const MissedItem& w : waiting_)
    if (w.same_page(page)) return true;
  return false;
}

// The reference is to the member itself, and a later refresh, even one through held(), refills it:
// copy what must outlast the next call. A look 999 ms old still serves, one of 1000 ms does not.
const std::vector<MissedItem>& MissedHolds::to_send() {
  if (!looked_ || clock_.steady_ms() - looked_ms_ >= kSendLookMs) refresh();
  return send_;
}

}  // namespace zp
