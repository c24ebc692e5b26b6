// The date routines on the virtual clock (which starts on Tuesday,
// 12/22/2026 10:00:00); the machine's clock is never read or set.
#include <gtest/gtest.h>

#include "support/station_fixture.h"
#include "sys/date_routines.h"

namespace zp {
namespace {

using test::StationFixture;
using test::kScreenStation;

// The list must not be empty, so callers first assert its size.
DateTime last_set(const StationFixture& s) { return s.f.clock.sets.back(); }

// The arguments come as month, day, year, unlike C_SSD, which takes the year first. A call that
// sets returns the date that stood before it, so success is told from refusal by a date against a
// logical false.
TEST(SysDate, SetsOnlyWithAllThreeArgumentsAndGivesTheDateBefore) {
  StationFixture s{kScreenStation};
  const Date before = Date::from_ymd(2026, 12, 22);
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock), Value::date(before));
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock, 12), Value::logical(false));
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock, 12, 21), Value::logical(false));
  EXPECT_TRUE(s.f.clock.sets.empty());

  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock, 12, 21, 1994), Value::date(before));
  ASSERT_EQ(s.f.clock.sets.size(), 1u);
  const DateTime t = last_set(s);
  // The hour is compared too, because setting the date must keep the time of day, here 10 o'clock.
  EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour), std::make_tuple(1994, 12, 21, 10));
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock), Value::date(Date::from_ymd(1994, 12, 21)));
}

TEST(SysDate, RefusedDatesGiveFalseAndChangeNothing) {
  StationFixture s{kScreenStation};
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock, 2, 30, 1994), Value::logical(false));
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock, 12, 21, 94), Value::logical(false));  // two-digit years are refused
  s.f.clock.allow_set = false;
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock, 12, 21, 1994), Value::logical(false));
  // The clock's list holds only sets that went through, so it stays empty even after the valid
  // date that the clock itself turned down.
  EXPECT_TRUE(s.f.clock.sets.empty());
  EXPECT_EQ(C_SYSDATE(s.ctx.rt.clock), Value::date(Date::from_ymd(2026, 12, 22)));
}

// Two arguments are enough to set the time. Their number decides and not their value, so 0, 0
// means midnight and is not taken for a call without arguments.
TEST(SysTime, CountsTheArgumentsPassedAndHourZeroIsAnHour) {
  StationFixture s{kScreenStation};
  s.f.clock.advance_ms(1230);
  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock), Value::text("10:00:01.23"));
  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock, 8), Value::text("10:00:01.23"));  // one argument only reads
  EXPECT_TRUE(s.f.clock.sets.empty());

  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock, 0, 0), Value::text("10:00:01.23"));
  ASSERT_EQ(s.f.clock.sets.size(), 1u);
  const DateTime t = last_set(s);
  // Seconds and hundredths that were not passed become 0, and the day stays the 22nd.
  EXPECT_EQ(std::tie(t.hour, t.minute, t.second, t.hundredths, t.day),
            std::make_tuple(0, 0, 0, 0, 22));
  // The answer is the time before the call: still exactly midnight, since the virtual clock has
  // not been advanced since the last set.
  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock, 8, 30, 0, 0), Value::text("00:00:00.00"));
  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock), Value::text("08:30:00.00"));
}

TEST(SysTime, RefusedTimesGiveFalse) {
  StationFixture s{kScreenStation};
  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock, 24, 0), Value::logical(false));
  s.f.clock.allow_set = false;
  EXPECT_EQ(C_SYSTIME(s.ctx.rt.clock, 8, 30, 0, 0), Value::logical(false));
  EXPECT_TRUE(s.f.clock.sets.empty());
}

TEST(SysDay, NamesEveryWeekday) {
  StationFixture s{kScreenStation};  // Tuesday
  // Eight names for seven days: the last step checks that the week wraps round to Tuesday.
  const char* const week[] = {"Tuesday", "Wednesday", "Thursday", "Friday",
                              "Saturday", "Sunday", "Monday", "Tuesday"};
  for (const char* name : week) {
    EXPECT_EQ(C_SYSDAY(s.ctx.rt.clock), name);
    s.f.clock.advance_ms(86400000);
  }
  // Numbers outside 0 to 6 give an empty name.
  EXPECT_EQ(weekday_name(7), "");
  EXPECT_EQ(weekday_name(-1), "");
}

TEST(IsLeap, TheCalendarsRuleOnYearsDatesAndTexts) {
  const struct {
    int year;
    bool leap;
  } years[] = {{1900, false}, {2000, true}, {2100, false}, {2400, true}, {1992, true},
               {1993, false}, {1996, true}, {2026, false}, {1600, true}};
  for (const auto& y : years) {
    EXPECT_EQ(C_ISLEAP(y.year), y.leap) << y.year;
    // March 1 exists in every year, so the date and the text are valid in common years too and
    // only the year decides the answer.
    EXPECT_EQ(C_ISLEAP(Date::from_ymd(y.year, 3, 1)), y.leap) << y.year;
    EXPECT_EQ(C_ISLEAP("03/01/" + std::to_string(y.year), true), y.leap) << y.year;
  }
  // The flag is true with the four-digit years above and false with this two-digit one, where 92
  // is read as the leap year 1992.
  EXPECT_TRUE(C_ISLEAP("02/29/92", false));
  EXPECT_FALSE(C_ISLEAP(Date{}));
  // 1992 is a leap year, so the false comes from the impossible day.
  EXPECT_FALSE(C_ISLEAP("02/30/1992", true));  // not a date
}

}  // namespace
}  // namespace zp
