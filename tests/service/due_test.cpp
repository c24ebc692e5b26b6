/*
 * Tables of cases pin down when a page is due: schedule_due for dated entries, wake_up_due for
 * daily calls, and valid_time_of_day for the times themselves. Dates are fixed around 12/22/2026
 * and the current time is passed in as text, so no result depends on a real clock.
 */
#include "service/due.h"

#include <gtest/gtest.h>

namespace zp {
namespace {

const Date kToday = Date::from_ymd(2026, 12, 22);
const Date kYesterday = Date::from_ymd(2026, 12, 21);
const Date kTomorrow = Date::from_ymd(2026, 12, 23);

// The date decides before the time: 23:00 yesterday is due at 08:00. An empty date or blank time
// counts as reached, but a blank time does not bring tomorrow forward.
TEST(ServiceDue, ByDateAndTimeTogether) {
  struct Case {
    const char* what;
    Date date;
    const char* time;
    const char* now;
    bool due;
  } const cases[] = {
      {"yesterday 23:00 is overdue at 08:00", kYesterday, "23:00", "08:00", true},
      {"today 14:30 not yet at 14:29", kToday, "14:30", "14:29", false},
      {"today 14:30 at 14:30", kToday, "14:30", "14:30", true},
      {"today 14:30 later on", kToday, "14:30", "17:05", true},
      {"an empty date at once", Date{}, "23:59", "00:00", true},
      {"a blank time today at once", kToday, "     ", "00:00", true},
      {"tomorrow never", kTomorrow, "00:01", "23:59", false},
      {"tomorrow with a blank time never", kTomorrow, "     ", "23:59", false},
  };
  for (const Case& c : cases) EXPECT_EQ(schedule_due(c.date, c.time, kToday, c.now), c.due) << c.what;
}

// The time must lie after the last visit and no later than the check: 07:00 lies between 06:59 and
// 07:02. Without a last visit only the exact minute counts.
TEST(ServiceDue, WakeUpOncePerDayNeverSteppedOver) {
  struct Case {
    const char* what;
    std::optional<Visit> last;
    const char* check;
    bool due;
  } const cases[] = {
      {"first visit at the minute", std::nullopt, "07:00", true},
      {"first visit after the minute", std::nullopt, "07:01", false},
      {"the same minute visited again", Visit{kToday, "07:00"}, "07:00", false},
      {"the minute stepped over by a long pass", Visit{kToday, "06:59"}, "07:02", true},
      {"visited before the minute, still before it", Visit{kToday, "06:58"}, "06:59", false},
      {"already called today", Visit{kToday, "07:01"}, "09:00", false},
      {"last visit yesterday evening", Visit{kYesterday, "22:00"}, "07:00", true},
  };
  for (const Case& c : cases) EXPECT_EQ(wake_up_due("07:00", c.last, kToday, c.check), c.due) << c.what;
}

TEST(ServiceDue, AWakeUpTimeThatIsNoTimeOfDayIsNeverDue) {
  for (const char* t : {"     ", "25:00", "07:60", "7:00 ", "ab:cd"}) {
    EXPECT_FALSE(valid_time_of_day(t)) << t;
    // The check time is the same bad text, so a plain match of the two must not be enough.
    EXPECT_FALSE(wake_up_due(t, std::nullopt, kToday, t)) << t;
    EXPECT_FALSE(wake_up_due(t, Visit{kYesterday, "00:00"}, kToday, "23:59")) << t;
  }
  EXPECT_TRUE(valid_time_of_day("23:59"));
  EXPECT_TRUE(valid_time_of_day("00:00"));
}

}  // namespace
}  // namespace zp
