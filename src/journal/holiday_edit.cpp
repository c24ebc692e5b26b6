/*
 * Edits two tables that several stations share: the holidays, and the holiday rule kept for a name
 * and pager number. HolidayTable works through one work area, so open() must succeed before its
 * other methods, and a search moves the record that a later write would hit. An edit takes a lock
 * first, then looks for a matching row, writes, unlocks and turns the table's status into a
 * HolidayEdit. Deleting only marks a row; pack_alone takes marked rows out later, when it can have
 * the file to itself.
 */
#include "journal/holiday_edit.h"

#include "platform/files.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

constexpr int kAppendLockTries = 20;  // 50 ms apart: a second at most
constexpr int kAppendLockWaitMs = 50;

// Only a stored 1 in EVERYYEAR makes the holiday yearly; any other number reads as a single day.
Holiday current_row(const WorkArea& area) {
  return {area.get("HDATE").dat(), rtrim(area.get("HNAME").str()), area.get("EVERYYEAR").num() == 1};
}

// A lock held elsewhere becomes Busy, so the caller can tell "try again" from a real failure.
HolidayEdit failed(const DbStatus& s, std::string& error) {
  error = s.message;
  return s.code == DbCode::LockFailed ? HolidayEdit::Busy : HolidayEdit::Failed;
}

}  // namespace

HolidayTable::HolidayTable(std::string dir, Clock* clock)
    : dir_(std::move(dir)), clock_(clock), area_(clock) {}

DbStatus HolidayTable::open() {
  const std::string path = resolve(dir_, kHolidayTable);
  if (!file_exists(path)) {
    const DbStatus made = create_holiday_table(path, clock_);
    // Another station may have made it a moment ago: its table is as good.
    if (!made.ok() && !file_exists(path)) return made;
  }
  TableOptions options;
  options.clock = clock_;
  options.mode = OpenMode::Shared;
  return area_.use(path, options);
}

void HolidayTable::close() { area_.close(); }

// The record numbers are the ones change() and remove() take. They hold while this table stays
// open, because pack_alone needs the file exclusively before it can renumber rows.
std::vector<std::pair<std::uint32_t, Holiday>> HolidayTable::rows() {
  std::vector<std::pair<std::uint32_t, Holiday>> out;
  for (DbStatus s = area_.go_top(); s.ok() && !area_.eof(); s = area_.skip(1))
    if (!area_.deleted()) out.emplace_back(area_.recno(), current_row(area_));
  return out;
}

// Gives the first live match, or 0 for none. Records count from 1, so an `except` of 0 leaves no
// row out. The search moves the current record, so a caller must go back to its row before
// writing.
std::uint32_t HolidayTable::find_same(const Holiday& h, std::uint32_t except) {
  for (DbStatus s = area_.go_top(); s.ok() && !area_.eof(); s = area_.skip(1))
    if (!area_.deleted() && area_.recno() != except && same_holiday(current_row(area_), h))
      return area_.recno();
  return 0;
}

// Writes over the current record: the caller has already gone to it and holds a lock on it
// (change) or on the file (import).
DbStatus HolidayTable::write_row(const Holiday& h) {
  ZP_TRY(area_.put("HDATE", Value::date(h.day)));
  ZP_TRY(area_.put("HNAME", Value::text(h.name)));
  ZP_TRY(area_.put("EVERYYEAR", Value::number(h.every_year ? 1 : 0)));
  return area_.commit();
}

DbStatus HolidayTable::append_row(const Holiday& h) {
  return area_.append_record({{"HDATE", Value::date(h.day)},
                              {"HNAME", Value::text(h.name)},
                              {"EVERYYEAR", Value::number(h.every_year ? 1 : 0)}});
}

// The append lock is held from before the search until the append, so two stations adding the same
// holiday cannot both find it missing.
HolidayEdit HolidayTable::add(const Holiday& holiday, std::string& error) {
  LockManager& locks = area_.table().locks();
  bool had = false;
  for (int i = 0; i < kAppendLockTries && !(had = locks.try_append()); ++i)
    db_wait_ms(clock_, kAppendLockWaitMs);
  if (!had) {
    error = "the holiday table is being added to at another station";
    return HolidayEdit::Busy;
  }
  if (find_same(holiday, 0) != 0) {
    // No append follows on this path to let go of the lock, so it is released by hand. `error` is
    // left as it was for a Duplicate.
    locks.unlock_append();
    return HolidayEdit::Duplicate;
  }
  DbStatus s = append_row(holiday);  // the append lets go of the append lock
  if (s.ok()) s = area_.unlock();
  return s.ok() ? HolidayEdit::Done : failed(s, error);
}

HolidayEdit HolidayTable::change(std::uint32_t recno, const Holiday& holiday, std::string& error) {
  DbStatus s = area_.lock_record(recno);
  if (!s.ok()) return failed(s, error);
  if (find_same(holiday, recno) != 0) {
    area_.unlock();
    return HolidayEdit::Duplicate;
  }
  // find_same has moved through the table; without this step the write would go to whatever record
  // it stopped at.
  s = area_.go_to(recno);
  if (s.ok()) s = write_row(holiday);
  // Unlocks whether or not the write worked, and the first failure is the one told.
  const DbStatus unlocked = area_.unlock();
  if (s.ok()) s = unlocked;
  return s.ok() ? HolidayEdit::Done : failed(s, error);
}

// The row is marked deleted, which hides it from rows() and find_same at once; its space stays
// until a pack.
HolidayEdit HolidayTable::remove(std::uint32_t recno, std::string& error) {
  DbStatus s = area_.lock_record(recno);
  if (!s.ok()) return failed(s, error);
  s = area_.go_to(recno);
  if (s.ok()) s = area_.delete_record();
  const DbStatus unlocked = area_.unlock();
  if (s.ok()) s = unlocked;
  return s.ok() ? HolidayEdit::Done : failed(s, error);
}

// Plays the import on a copy in memory and writes nothing. Added and changed holidays go into the
// copy, so a later entry is compared with the earlier ones: on an empty table, two matching
// entries with different names count as 1 added and 1 changed.
HolidayImportCounts HolidayTable::count_import(const std::vector<Holiday>& holidays) {
  HolidayImportCounts counts;
  std::vector<std::pair<std::uint32_t, Holiday>> table = rows();
  for (const Holiday& h : holidays) {
    auto same = table.end();
    for (auto it = table.begin(); it != table.end(); ++it)
      if (same_holiday(it->second, h)) {
        same = it;
        break;
      }
    if (same == table.end()) {
      ++counts.added;
      table.emplace_back(0, h);
    } else if (same->second.name == h.name && same->second.every_year == h.every_year) {
      ++counts.unchanged;
    } else {
      ++counts.changed;
      same->second.name = h.name;
      same->second.every_year = h.every_year;
    }
  }
  return counts;
}

// One file lock covers the whole list, so no row lock is taken per holiday. Rows written before a
// failure stay in the table.
HolidayEdit HolidayTable::import(const std::vector<Holiday>& holidays, HolidayImportCounts& counts,
                                 std::string& error) {
  counts = {};
  DbStatus s = area_.lock_file();
  if (!s.ok()) {
    error = "the holiday table is in use at another station";
    return HolidayEdit::Busy;
  }
  for (const Holiday& h : holidays) {
    // Searched anew for each entry, so a holiday listed twice is found the second time and not
    // appended again.
    const std::uint32_t same = find_same(h, 0);
    if (same == 0) {
      s = append_row(h);
      ++counts.added;
    } else {
      s = area_.go_to(same);
      if (!s.ok()) break;
      const Holiday there = current_row(area_);
      if (there.name == h.name && there.every_year == h.every_year) {
        ++counts.unchanged;
        continue;
      }
      // The row keeps its own date; only the name and the yearly mark come from the import.
      Holiday changed = there;
      changed.name = h.name;
      changed.every_year = h.every_year;
      s = write_row(changed);
      ++counts.changed;
    }
    if (!s.ok()) break;
  }
  const DbStatus unlocked = area_.unlock();
  if (s.ok()) s = unlocked;
  return s.ok() ? HolidayEdit::Done : failed(s, error);
}

// A null `rule` removes the row, and any other sets its HOLIDAY number. Removing a row that does
// not exist is Done, not a failure.
HolidayEdit set_wake_rule(const std::string& dir, Clock* clock, const std::string& name,
                          const std::string& beep_phone, const HolidayRule* rule, std::string& error) {
  const std::string path = resolve(dir, kWakeRuleTable);
  if (!file_exists(path)) {
    if (!rule) return HolidayEdit::Done;  // no table: no row to remove
    const DbStatus made = create_wake_rule_table(path, clock);
    if (!made.ok() && !file_exists(path)) return failed(made, error);
  }
  WorkArea area(clock);
  TableOptions options;
  options.clock = clock;
  options.mode = OpenMode::Shared;
  DbStatus s = area.use(path, options);
  if (!s.ok()) return failed(s, error);
  LockManager& locks = area.table().locks();
  bool had = false;
  for (int i = 0; i < kAppendLockTries && !(had = locks.try_append()); ++i)
    db_wait_ms(clock, kAppendLockWaitMs);
  if (!had) {
    error = "the wake-up rules are being changed at another station";
    return HolidayEdit::Busy;
  }
  // Stays 0 when no live row matches, which chooses between appending and editing below.
  std::uint32_t row = 0;
  for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1))
    if (!area.deleted() && rtrim(area.get("NAME").str()) == rtrim(name) &&
        rtrim(area.get("BEEP_PHONE").str()) == rtrim(beep_phone)) {
      row = area.recno();
      break;
    }
  // Appends while the append lock is still held from the search, so another station cannot slip in
  // a second row for the same name and number.
  if (s.ok() && row == 0 && rule) {
    s = area.append_record({{"NAME", Value::text(name)},
                            {"BEEP_PHONE", Value::text(beep_phone)},
                            {"HOLIDAY", Value::number(static_cast<int>(*rule))}});
  } else {
    // Reached when a row exists, when there is nothing to remove, or when the search failed; none
    // of these appends, so the append lock is let go here.
    locks.unlock_append();
    if (s.ok() && row != 0) {
      s = area.lock_record(row);
      if (s.ok()) s = area.go_to(row);
      if (s.ok()) s = rule ? area.put("HOLIDAY", Value::number(static_cast<int>(*rule))) : area.delete_record();
      if (s.ok()) s = area.commit();
    }
  }
  const DbStatus unlocked = area.unlock();
  if (s.ok()) s = unlocked;
  area.close();
  return s.ok() ? HolidayEdit::Done : failed(s, error);
}

namespace {

// Opens `file` of `dir` for itself, marks deleted the live rows that
// `drop` names, and packs it when any row is marked; nothing when the file
// is missing or another station has it open.
void pack_alone(const std::string& dir, const char* file, Clock* clock,
                const std::function<bool(const WorkArea&)>& drop) {
  const std::string path = resolve(dir, file);
  if (!file_exists(path)) return;
  WorkArea area(clock);
  TableOptions options;
  options.clock = clock;
  options.mode = OpenMode::Exclusive;
  if (!area.use(path, options).ok()) return;  // another station has it open
  bool any = false;
  for (DbStatus s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
    if (!area.deleted() && drop(area)) area.delete_record();
    // Counts rows marked in earlier sessions too, so a file with old deletions is packed even when
    // `drop` names nothing.
    any = any || area.deleted();
  }
  if (any) area.pack();  // a failed pack leaves the rows, marked
  area.close();
}

}  // namespace

// `live` gets the name and number as the table gives them, without the trimming that set_wake_rule
// does before it compares.
void prune_wake_rules(const std::string& dir, Clock* clock,
                      const std::function<bool(const std::string&, const std::string&)>& live) {
  pack_alone(dir, kWakeRuleTable, clock, [&live](const WorkArea& area) {
    return !live(area.get("NAME").str(), area.get("BEEP_PHONE").str());
  });
}

// Drops no live row: it only clears out those that remove() has marked.
void pack_holidays_if_alone(const std::string& dir, Clock* clock) {
  pack_alone(dir, kHolidayTable, clock, [](const WorkArea&) { return false; });
}

}  // namespace zp
