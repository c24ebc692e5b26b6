/*
 * Answers holiday and wake-up rule lookups from memory, filled from two shared dBASE tables.
 * refresh() compares the file's stamp with the last one seen and calls load() only when they
 * differ, so a lookup finds nothing before the first refresh. load() rebuilds the maps from the
 * live rows; when reading fails partway it empties them again and leaves the reason in fault_. Of
 * rows with the same key, the calendar keeps the first and the wake-up rules the last.
 */
#include "journal/holidays.h"

#include <utility>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"

namespace zp {

namespace {

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Gives one number per day of the year, whatever the year: March 5 is 305, December 25 is 1225.
int month_day(Date d) {
  int y, m, day;
  d.to_ymd(y, m, day);
  return m * 100 + day;
}

// Opens `file` of `dir` shared for reading; NotFound when it is missing.
DbStatus open_for_reading(WorkArea& area, const std::string& dir, const char* file, Clock* clock) {
  const std::string path = resolve(dir, file);
  if (!file_exists(path)) return DbStatus::fail(DbCode::NotFound, std::string(file) + " is missing");
  TableOptions options;
  options.clock = clock;
  options.mode = OpenMode::Shared;
  options.read_only = true;
  return area.use(path, options);
}

std::string_view trimmed(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

// The '\0' keeps the two parts apart: without it "AB" + "C" and "A" + "BC" would make one key.
// Trailing blanks are cut on both sides of a lookup, so padded and trimmed texts meet.
void make_rule_key(std::string& key, std::string_view name, std::string_view beep_phone) {
  key.assign(trimmed(name)).push_back('\0');
  key.append(trimmed(beep_phone));
}

std::string rule_key(std::string_view name, std::string_view beep_phone) {
  std::string key;
  make_rule_key(key, name, beep_phone);
  return key;
}

}  // namespace

HolidayRule holiday_rule(double stored) {
  if (stored == 1) return HolidayRule::Skip;
  if (stored == 2) return HolidayRule::Move;
  return HolidayRule::Ignore;
}

const std::vector<FieldDef>& holiday_fields() {
  static const std::vector<FieldDef> fields = {
      {"HDATE", 'D', 8, 0}, {"HNAME", 'C', 30, 0}, {"EVERYYEAR", 'N', 1, 0}};
  return fields;
}

const std::vector<FieldDef>& wake_rule_fields() {
  static const std::vector<FieldDef> fields = {
      {"NAME", 'C', 40, 0}, {"BEEP_PHONE", 'C', 22, 0}, {"HOLIDAY", 'N', 1, 0}};
  return fields;
}

DbStatus create_holiday_table(const std::string& path, Clock* clock) {
  return DbfTable::create(path, holiday_fields(), clock, false);
}

DbStatus create_wake_rule_table(const std::string& path, Clock* clock) {
  return DbfTable::create(path, wake_rule_fields(), clock, false);
}

// An empty date matches nothing, not even another empty one. An every-year row of December 25,
// 2020 matches a dated row of December 25, 2023 (both 1225); two dated rows of different years do
// not match.
bool same_holiday(const Holiday& a, const Holiday& b) {
  if (a.day.empty() || b.day.empty()) return false;
  if (a.day == b.day) return true;
  return (a.every_year || b.every_year) && month_day(a.day) == month_day(b.day);
}

HolidayCalendar::HolidayCalendar(std::string dir, Clock* clock) : dir_(std::move(dir)), clock_(clock) {}

void HolidayCalendar::refresh() {
  // The stamp is taken before the read, so a change made during load() shows as a difference at
  // the next call. looked_ forces the first load.
  const FileStamp now = file_stamp(resolve(dir_, kHolidayTable));
  if (looked_ && now == stamp_) return;
  looked_ = true;
  stamp_ = now;
  load();
}

void HolidayCalendar::load() {
  dated_.clear();
  yearly_.clear();
  fault_.clear();
  WorkArea area(clock_);
  const DbStatus opened = open_for_reading(area, dir_, kHolidayTable, clock_);
  if (opened.code == DbCode::NotFound) return;
  DbStatus s = opened;
  std::size_t used = 0;
  if (s.ok()) {
    for (s = area.go_top(); s.ok() && !area.eof() && used < kMaxHolidays; s = area.skip(1)) {
      if (area.deleted()) continue;
      Holiday h{area.get("HDATE").dat(), rtrim(area.get("HNAME").str()),
                area.get("EVERYYEAR").num() == 1};
      // Rows without a date are passed over and do not use up kMaxHolidays; duplicates do.
      if (h.day.empty()) continue;
      ++used;
      if (h.every_year)
        yearly_.try_emplace(month_day(h.day), std::move(h));
      else
        dated_.try_emplace(h.day.jdn, std::move(h));
    }
  }
  area.close();
  if (!s.ok()) {
    dated_.clear();
    yearly_.clear();
    fault_ = s.message;
  }
}

const Holiday* HolidayCalendar::holiday_on(Date day) const {
  if (day.empty()) return nullptr;
  // A dated row is tried first, so its name is the one returned when an every-year row falls on
  // the same day.
  if (const auto it = dated_.find(day.jdn); it != dated_.end()) return &it->second;
  const int md = month_day(day);
  const auto it = yearly_.find(md);
  if (it == yearly_.end()) return nullptr;
  if (md == 229) {
    int y, m, d;
    day.to_ymd(y, m, d);
    if (!leap_year(y)) return nullptr;
  }
  return &it->second;
}

// With holidays on December 25 and 26, the 25th gives the 27th. A day that is no holiday, or an
// empty one, comes back unchanged; the loop ends after 367 steps whatever the table holds.
Date HolidayCalendar::next_working_day(Date day) const {
  // At most every day of a year, and a leap day, can be a holiday.
  for (int i = 0; i < 367 && is_holiday(day); ++i) day.jdn += 1;
  return day;
}

WakeRules::WakeRules(std::string dir, Clock* clock) : dir_(std::move(dir)), clock_(clock) {}

void WakeRules::refresh() {
  const FileStamp now = file_stamp(resolve(dir_, kWakeRuleTable));
  if (looked_ && now == stamp_) return;
  looked_ = true;
  stamp_ = now;
  load();
}

void WakeRules::load() {
  rules_.clear();
  fault_.clear();
  WorkArea area(clock_);
  const DbStatus opened = open_for_reading(area, dir_, kWakeRuleTable, clock_);
  if (opened.code == DbCode::NotFound) return;
  DbStatus s = opened;
  if (s.ok()) {
    for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
      if (area.deleted()) continue;
      rules_.insert_or_assign(rule_key(area.get("NAME").str(), area.get("BEEP_PHONE").str()),
                              holiday_rule(area.get("HOLIDAY").num()));
    }
  }
  area.close();
  if (!s.ok()) {
    rules_.clear();
    fault_ = s.message;
  }
}

// Builds the key in key_, so this const method writes to the object: two threads must not call it
// on one object at the same time.
HolidayRule WakeRules::rule_for(std::string_view name, std::string_view beep_phone,
                                HolidayRule fallback) const {
  if (rules_.empty()) return fallback;
  make_rule_key(key_, name, beep_phone);
  const auto it = rules_.find(key_);
  return it == rules_.end() ? fallback : it->second;
}

// A row whose rule is Ignore counts too: it overrides the fallback just as Skip or Move does.
bool WakeRules::has_own(std::string_view name, std::string_view beep_phone) const {
  return rules_.count(rule_key(name, beep_phone)) != 0;
}

}  // namespace zp
