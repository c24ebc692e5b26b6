// What a holiday rule makes of a wake-up call and of a group page, worked
// out from the calendar and the record each time, so that nothing of it is
// kept between passes or between services.
//
// A wake-up call is scheduled on the days whose weekday flag is set. On a
// holiday, rule Skip holds the call and rule Move holds it too and places
// it on the next day that is not a holiday, at the same time, unless that
// day has a call of its own (then only that one). The holidays right before
// a working day give it one moved call, at the earliest of their times.
//
// A group page is scheduled on MOTAGnD at MOTAGnT. When that date is a
// holiday, Skip cancels the page at its moment and Move makes it due on the
// next day that is not a holiday, at the same time.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "journal/holidays.h"
#include "runtime/values/dates.h"

namespace zp {

inline constexpr const char* kHolidayResult = "HOLIDAY";

// The weekday row (1 = Monday .. 7 = Sunday) of a day.
int weekday_row_of(Date day);

// "12/25", the note of a moved page: "moved from 12/25".
std::string moved_from_note(Date day);

// A day as the holiday rules see it: its holiday, and the holidays right
// before it, nearest first (at most kMaxHolidays of them).
struct HolidayDay {
  Date day;
  int weekday = 0;                  // 1 = Monday
  const Holiday* holiday = nullptr; // the day's own
  std::vector<Date> run_before;
  // Whether a rule can change anything on this day.
  bool matters() const { return holiday != nullptr || !run_before.empty(); }
};

HolidayDay holiday_day(const HolidayCalendar& calendar, Date day);

// A record's wake-up calls: flag and time per weekday, Monday first.
struct WakeWeek {
  std::array<bool, 7> on{};
  std::array<std::string_view, 7> time{};
  bool any_on(const HolidayDay& day) const;  // on the day or one of the holidays before it
};

struct WakePlan {
  enum class Action { None, Place, Skip, Move };
  Action action = Action::None;
  std::string time;                 // HH:MM: of the call placed, or of the call held
  const Holiday* held_by = nullptr; // the holiday of a call held
  Date moved_from;                  // the holiday a call placed was moved from
  bool held() const { return action == Action::Skip || action == Action::Move; }
  // The journal's note: "moved from 12/25" for a moved call placed,
  // "skipped: " or "moved: " + the holiday's name for a call held, else
  // empty (made only when written, as a pass works out a plan per record).
  std::string note() const;
};

// The wake-up call of the record on `day` under `rule`.
WakePlan wake_up_plan(const WakeWeek& week, const HolidayDay& day, HolidayRule rule);

struct GroupSchedule {
  Date date;                        // the day the page is due
  const Holiday* skipped = nullptr; // the holiday that cancels it (rule Skip)
  const Holiday* moved = nullptr;   // the holiday it was moved from (rule Move)
};

// The day a group page typed for `date` is due under `rule`; a page without
// a date has no holiday.
GroupSchedule group_schedule(Date date, HolidayRule rule, const HolidayCalendar* calendar);

}  // namespace zp
