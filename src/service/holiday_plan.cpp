/*
 * Works out, from the values passed in and without stored state, whether a holiday lets a page
 * through, cancels it or shifts it. For wake-up calls, holiday_day() first gathers a day's holiday
 * and the run before it, and wake_up_plan() then weighs a record's week against that. Group pages
 * need only group_schedule(), which asks the calendar directly.
 */
#include "service/holiday_plan.h"

#include "service/due.h"

namespace zp {

namespace {

std::string two(int v) { return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

bool call_on(const WakeWeek& week, int weekday) {
  const std::size_t i = static_cast<std::size_t>(weekday - 1);
  return week.on[i] && valid_time_of_day(week.time[i]);
}

}  // namespace

int weekday_row_of(Date day) {
  const int w = day.weekday();
  return w == 0 ? 7 : w;
}

std::string moved_from_note(Date day) {
  int y = 0, m = 0, d = 0;
  day.to_ymd(y, m, d);
  return "moved from " + two(m) + "/" + two(d);
}

HolidayDay holiday_day(const HolidayCalendar& calendar, Date day) {
  HolidayDay out;
  out.day = day;
  out.weekday = weekday_row_of(day);
  out.holiday = calendar.holiday_on(day);
  // Stops at the first day that is no holiday; the size limit ends the walk on a longer run. With
  // 12/25 and 12/26 holidays, 12/27 gets 12/26, then 12/25.
  for (Date d{day.jdn - 1}; out.run_before.size() < kMaxHolidays && calendar.is_holiday(d); d = Date{d.jdn - 1})
    out.run_before.push_back(d);
  return out;
}

// Looks at the flags alone, without times or rule. The weekday must be 1..7, as holiday_day() sets
// it: a default HolidayDay holds 0, which would index outside the array.
bool WakeWeek::any_on(const HolidayDay& day) const {
  if (on[static_cast<std::size_t>(day.weekday - 1)]) return true;
  for (Date d : day.run_before)
    if (on[static_cast<std::size_t>(weekday_row_of(d) - 1)]) return true;
  return false;
}

WakePlan wake_up_plan(const WakeWeek& week, const HolidayDay& day, HolidayRule rule) {
  WakePlan plan;
  if (call_on(week, day.weekday)) {
    plan.time = std::string(week.time[static_cast<std::size_t>(day.weekday - 1)]);
    if (!day.holiday || rule == HolidayRule::Ignore) {
      plan.action = WakePlan::Action::Place;
    } else {
      plan.action = rule == HolidayRule::Skip ? WakePlan::Action::Skip : WakePlan::Action::Move;
      plan.held_by = day.holiday;
    }
    return plan;
  }
  if (day.holiday || rule != HolidayRule::Move) return plan;
  // The first working day after holidays: one call at the earliest of the
  // times held, noted with the first holiday that had that time.
  for (Date d : day.run_before) {
    const int w = weekday_row_of(d);
    if (!call_on(week, w)) continue;
    const std::string_view t = week.time[static_cast<std::size_t>(w - 1)];
    // The run goes back in time, so <= lets the older holiday win a tie: 07:00 on both 12/26 and
    // 12/25 is noted as 12/25.
    if (plan.action == WakePlan::Action::None || t <= plan.time) {
      plan.action = WakePlan::Action::Place;
      plan.time = std::string(t);
      plan.moved_from = d;
    }
  }
  return plan;
}

std::string WakePlan::note() const {
  if (held_by) return (action == Action::Skip ? "skipped: " : "moved: ") + held_by->name;
  return moved_from.empty() ? std::string() : moved_from_note(moved_from);
}

GroupSchedule group_schedule(Date date, HolidayRule rule, const HolidayCalendar* calendar) {
  GroupSchedule out;
  out.date = date;
  if (date.empty() || !calendar || rule == HolidayRule::Ignore) return out;
  const Holiday* holiday = calendar->holiday_on(date);
  if (!holiday) return out;
  if (rule == HolidayRule::Skip) {
    out.skipped = holiday;
  } else {
    out.moved = holiday;
    out.date = calendar->next_working_day(date);
  }
  return out;
}

}  // namespace zp
