// The holiday calendar "ZULHOLID.DBF" and the wake-up holiday rules
// "ZULWAKEH.DBF", both in the program directory, both dBASE III tables
// without an index.
//
// A day is a holiday when a live row of the calendar has its date, or a row
// marked EVERYYEAR its month and day (an every-year February 29 counts only
// in leap years). Each user reads the calendar whole into memory, and again
// only when the file's size or time changed since it last looked; at most
// kMaxHolidays live rows are used.
//
// The rule of a holiday for a page: 0 Ignore (page as always), 1 Skip,
// 2 Move (to the next day that is not a holiday). Groups keep theirs in the
// settings file (MOTAGnH); wake-up calls follow MOWAKEHOL, unless the
// record has a row of its own in ZULWAKEH.DBF, found by the record's NAME
// and BEEP_PHONE as stored.
//
// Floor: the station's own tables, beside the store. It may call the state,
// ui and sys, the run time and the platform interfaces.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

inline constexpr const char* kHolidayTable = "ZULHOLID.DBF";
inline constexpr const char* kWakeRuleTable = "ZULWAKEH.DBF";
inline constexpr std::size_t kMaxHolidays = 2000;

enum class HolidayRule { Ignore = 0, Skip = 1, Move = 2 };

// A stored rule (0, 1 or 2); anything else is Ignore.
HolidayRule holiday_rule(double stored);

// HDATE D, HNAME C 30, EVERYYEAR N 1.
const std::vector<FieldDef>& holiday_fields();
// NAME C 40, BEEP_PHONE C 22, HOLIDAY N 1.
const std::vector<FieldDef>& wake_rule_fields();

// Make an empty table at `path` (refused when the name exists).
DbStatus create_holiday_table(const std::string& path, Clock* clock = nullptr);
DbStatus create_wake_rule_table(const std::string& path, Clock* clock = nullptr);

struct Holiday {
  Date day;
  std::string name;  // trailing blanks trimmed
  bool every_year = false;
};

// Whether `a` and `b` stand for the same holiday: the same date, or an
// every-year row on the other's month and day.
bool same_holiday(const Holiday& a, const Holiday& b);

class HolidayCalendar {
 public:
  explicit HolidayCalendar(std::string dir, Clock* clock = nullptr);

  // Reads the table again when it changed since the last look. A missing
  // table is an empty calendar; a damaged one is an empty calendar with
  // fault() telling why.
  void refresh();

  // The holiday on `day`, or nullptr.
  const Holiday* holiday_on(Date day) const;
  bool is_holiday(Date day) const { return holiday_on(day) != nullptr; }
  // The first day from `day` on that is not a holiday.
  Date next_working_day(Date day) const;
  bool empty() const { return dated_.empty() && yearly_.empty(); }
  // "" while the table reads well.
  const std::string& fault() const { return fault_; }

 private:
  void load();

  std::string dir_;
  Clock* clock_;
  FileStamp stamp_;
  bool looked_ = false;
  std::map<std::int32_t, Holiday> dated_;  // by day number
  std::map<int, Holiday> yearly_;          // by month * 100 + day
  std::string fault_;
};

// The wake-up rules of the records that have one of their own.
class WakeRules {
 public:
  explicit WakeRules(std::string dir, Clock* clock = nullptr);
  // As HolidayCalendar::refresh.
  void refresh();
  // The record's own rule, or `fallback` (MOWAKEHOL) when it has none.
  HolidayRule rule_for(std::string_view name, std::string_view beep_phone, HolidayRule fallback) const;
  // Whether the record has a row of its own.
  bool has_own(std::string_view name, std::string_view beep_phone) const;
  const std::string& fault() const { return fault_; }

 private:
  void load();

  std::string dir_;
  Clock* clock_;
  FileStamp stamp_;
  bool looked_ = false;
  // By NAME + '\0' + BEEP_PHONE, as stored: a service looks up every
  // record with a wake-up call on a holiday.
  std::unordered_map<std::string, HolidayRule> rules_;
  mutable std::string key_;  // the key looked up, its room kept from call to call
  std::string fault_;
};

}  // namespace zp
