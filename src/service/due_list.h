// The service's due list: the pages that fall due soon (armed entries,
// today's wake-up calls, scheduled groups), each with its moment, so that the
// service pages them at their time whatever the size of the table and the
// pacing, ahead of the visible pass.
//
// The list is made by a fast pass over the table with no pause and no
// screen: the records are read in large blocks without a lock, and only the
// few fields the due tests need are looked at, by their place in the record.
// The table's header holds no change counter, so the service makes the list
// again every minute (and at once after its own writes); a change made by
// another station is in the list within a minute.
//
// It holds the items whose moment lies no more than kLookAheadMinutes ahead,
// and those overdue: its size is bounded by the pages due in the next few
// minutes plus the pages not yet made, never by the size of the table.
//
// A moment is a count of minutes: the day number times 1440 plus the minute
// of the day. It orders the list and tells which items to look at; the due
// tests of due.h, made again on the record read under its lock, decide.
//
// The list also holds the retries the service planned (retry_plan.h). They
// are no schedule of the table, so a new list keeps them; each is an item at
// its moment until it is dialed or let go.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "journal/holidays.h"
#include "platform/db_status.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/dbf_table.h"
#include "service/holiday_plan.h"
#include "service/retry_plan.h"
#include "state/modem_settings.h"

namespace zp {

struct DueItem {
  enum class Kind : std::uint8_t { Entry, WakeUp, Group, Retry };
  Kind kind = Kind::Entry;
  std::int64_t moment = 0;
  std::uint32_t record = 0;  // entries, wake-up calls and retries
  // Entry 1..9, weekday 1..7 (Monday first), group 1..18; the number of a
  // retry's plan.
  int slot = 0;
  auto key() const { return std::tuple(kind, record, slot); }
};

inline constexpr std::int64_t kMinutesADay = 1440;

// The moment of a time of day "HH:MM" on `day`.
std::int64_t moment_of(Date day, std::string_view hhmm);

// The first moment at which schedule_due() holds for this date and time: at
// once for an empty date, the start of the day for a blank time, the next day
// for a time that is not a time of day.
std::int64_t schedule_moment(Date date, std::string_view time);

// What one list is made for: today, today's weekday row (1 = Monday .. 7,
// 0 none), the minute from which today's wake-up calls count (the start of
// the run: an earlier one was not due), and the group schedules.
struct DueScope {
  Date today;
  int weekday = 0;
  std::int64_t now = 0;        // the moment of the current minute
  std::int64_t wake_from = 0;  // wake-up calls at or after this moment
  const ModemSettings* mo = nullptr;
  // The holidays: null, or a calendar without a day, leaves every moment
  // as its schedule gives it. A wake-up call held by its rule is listed at
  // the minute it would have been placed; a moved one at its new minute.
  const HolidayCalendar* calendar = nullptr;
  const HolidayDay* holidays = nullptr;  // today as the rules see it
  const WakeRules* wake_rules = nullptr;
};

class DueList {
 public:
  static constexpr std::int64_t kLookAheadMinutes = 5;
  static constexpr std::int64_t kRebuildMs = 60'000;
  static constexpr std::int64_t kRetryMs = 60'000;

  // The fast pass: the list as the table and the settings hold it now.
  // On a failure the old list stays (and the next minute tries again).
  DbStatus build(DbfTable& table, const DueScope& scope, std::int64_t now_ms);
  // Whether the list is a minute old, or was marked so.
  bool stale(std::int64_t now_ms) const { return !built_ || now_ms - built_ms_ >= kRebuildMs; }
  void mark_stale() { built_ = false; }

  // The oldest item whose moment has come and that is not waiting out a retry.
  std::optional<DueItem> next(std::int64_t now_moment, std::int64_t now_ms) const;
  // The item is done with (paged, or no longer due).
  void done(const DueItem& item);
  // The item could not be paged now (its record busy, its call not sent):
  // it is left alone for a minute.
  void retry_later(const DueItem& item, std::int64_t now_ms);

  // A wake-up call of this record was placed today; the list leaves it out.
  void placed_wake_up(std::uint32_t record, Date day);
  bool wake_up_placed(std::uint32_t record, Date day) const;

  // A retry planned after a failed call: an item at its moment.
  void plan(PlannedRetry retry);
  // The plan of a retry item; null for other items and plans let go.
  const PlannedRetry* planned(const DueItem& item) const;
  // The retries still planned, in the order of their moments; the list
  // keeps none of them after take_plans().
  std::vector<PlannedRetry> plans() const;
  // The plan due first; null when none.
  const PlannedRetry* next_plan() const;
  std::vector<PlannedRetry> take_plans();

  const std::vector<DueItem>& items() const { return items_; }

 private:
  void add_item(const DueItem& item);
  using Key = decltype(DueItem{}.key());
  std::vector<DueItem> items_;  // by moment, then kind, record and slot
  std::map<Key, std::int64_t> retry_at_;
  std::map<std::uint32_t, Date> wake_ups_placed_;
  std::map<int, PlannedRetry> plans_;  // by plan number
  int next_plan_ = 1;
  bool built_ = false;
  std::int64_t built_ms_ = 0;
};

// The live members of group `group` (1..18) by record number, in name order
// as the name index holds them (equal names in record order).
DbStatus group_members(DbfTable& table, int group, std::vector<std::uint32_t>& out);

// The records of plans taken from the journal: the first live record whose
// NAME and BEEP_PHONE are the plan's. A plan without one is left out.
DbStatus find_plan_records(DbfTable& table, std::vector<PlannedRetry>& plans);

}  // namespace zp
