// The holiday calendar and the wake-up rules as the service and the month
// calendar read them: dated and every-year rows, the leap day, deleted rows,
// the next working day over days in a row, a table read again only when it
// changed, and a missing or damaged table taken as no holidays.
#include "journal/holidays.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "runtime/xbase/work_area.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::TempDir;
using test::VirtualClock;

Date day(int y, int m, int d) { return Date::from_ymd(y, m, d); }

// One row to put in the table. every_year is written to EVERYYEAR as the number 1 or 0, and a row
// with deleted set is appended and then deleted, so the tests can show that the calendar passes
// over it.
struct HolidayRow {
  Date day;
  const char* name;
  int every_year;
  bool deleted = false;
};

// Builds the holiday table afresh from the rows given, so a second call replaces the list instead
// of adding to it. A failed ASSERT in here ends this helper alone, and the calling test goes on to
// its own checks.
void write_holidays(const std::string& dir, VirtualClock& clock, const std::vector<HolidayRow>& rows) {
  const std::string path = resolve(dir, kHolidayTable);
  // Removing a path that does not exist is no error, so the first call in a new directory passes
  // here too.
  std::filesystem::remove(path);
  ASSERT_TRUE(create_holiday_table(path, &clock).ok());
  WorkArea a(&clock);
  ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
  for (const auto& r : rows) {
    ASSERT_TRUE(a.append_record({{"HDATE", Value::date(r.day)},
                                 {"HNAME", Value::text(r.name)},
                                 {"EVERYYEAR", Value::number(r.every_year)}})
                    .ok());
    // The area still stands on the record just appended, so the delete must come before the next
    // append.
    if (r.deleted) ASSERT_TRUE(a.delete_record().ok());
  }
  a.close();
}

TEST(HolidayCalendar, TellsWhichDaysAreHolidays) {
  TempDir dir;
  VirtualClock clock;
  write_holidays(dir.path(), clock,
                 {{day(2026, 12, 25), "Christmas Day", 1},
                  {day(2026, 12, 26), "Boxing Day", 0},
                  {day(2024, 2, 29), "Leap day", 1},
                  {day(2026, 7, 4), "Withdrawn", 0, true}});
  HolidayCalendar cal(dir.path(), &clock);
  cal.refresh();
  EXPECT_EQ(cal.fault(), "");
  const struct {
    Date day;
    const char* holiday;  // "" when none
  } cases[] = {
      {day(2026, 12, 25), "Christmas Day"},
      {day(2031, 12, 25), "Christmas Day"},  // every year
      {day(2026, 12, 26), "Boxing Day"},
      {day(2027, 12, 26), ""},               // that date only
      {day(2026, 12, 24), ""},
      {day(2028, 2, 29), "Leap day"},
      {day(2027, 3, 1), ""},                 // no February 29 in 2027 to stand for
      {day(2026, 7, 4), ""},                 // a deleted row
      {Date{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(date_text(c.day));
    const Holiday* h = cal.holiday_on(c.day);
    EXPECT_EQ(h ? h->name : "", c.holiday);
  }
  // December 25 and 26 are both holidays in 2026, so the search has to pass two days and stop at
  // the 27th. A day that is no holiday is its own next working day, as the following check shows.
  EXPECT_EQ(cal.next_working_day(day(2026, 12, 25)), day(2026, 12, 27));
  EXPECT_EQ(cal.next_working_day(day(2026, 12, 27)), day(2026, 12, 27));
}

TEST(HolidayCalendar, ReadsTheTableAgainOnlyWhenItChanged) {
  TempDir dir;
  VirtualClock clock;
  HolidayCalendar cal(dir.path(), &clock);
  cal.refresh();
  EXPECT_TRUE(cal.empty()) << "no table is no holidays";
  EXPECT_EQ(cal.fault(), "");
  write_holidays(dir.path(), clock, {{day(2027, 1, 1), "New Year's Day", 1}});
  cal.refresh();
  EXPECT_TRUE(cal.is_holiday(day(2027, 1, 1)));
  // An empty list still leaves a table in place. It is one record shorter than the last one, and
  // refresh must take that as a change and drop the New Year's Day it had read.
  write_holidays(dir.path(), clock, {});
  cal.refresh();
  EXPECT_FALSE(cal.is_holiday(day(2027, 1, 1)));
}

TEST(HolidayCalendar, ADamagedTableIsNoHolidaysAndSaysWhy) {
  TempDir dir;
  VirtualClock clock;
  write_holidays(dir.path(), clock, {{day(2027, 1, 1), "New Year's Day", 1}});
  // An xBase header starts with 32 bytes, followed by 32 for each field, so a cut at 40 bytes ends
  // inside the first field's description.
  std::filesystem::resize_file(resolve(dir.path(), kHolidayTable), 40);
  HolidayCalendar cal(dir.path(), &clock);
  cal.refresh();
  EXPECT_TRUE(cal.empty());
  EXPECT_NE(cal.fault(), "");
}

TEST(HolidayCalendar, SameHolidayIsTheSameDateOrAnEveryYearMonthAndDay) {
  // Names play no part in the comparison. One every-year side is enough to leave the year out, so
  // 2020 matches 2026 here, while two rows for one date each need the same year, as the last check
  // shows.
  const Holiday christmas{day(2020, 12, 25), "Christmas", true};
  EXPECT_TRUE(same_holiday(christmas, {day(2026, 12, 25), "X", false}));
  EXPECT_TRUE(same_holiday({day(2026, 12, 25), "X", false}, {day(2026, 12, 25), "Y", false}));
  EXPECT_FALSE(same_holiday({day(2026, 12, 25), "X", false}, {day(2027, 12, 25), "Y", false}));
}

TEST(WakeRules, ARecordsOwnRuleOverridesTheDefaultUntilItsNameOrNumberChanges) {
  TempDir dir;
  VirtualClock clock;
  const std::string path = resolve(dir.path(), kWakeRuleTable);
  ASSERT_TRUE(create_wake_rule_table(path, &clock).ok());
  {
    // The area lives in a scope of its own, so the table is closed before the rules read it.
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("SMITH, ANN")},
                                 {"BEEP_PHONE", Value::text("5550101")},
                                 {"HOLIDAY", Value::number(2)}})
                    .ok());
    a.close();
  }
  WakeRules rules(dir.path(), &clock);
  rules.refresh();
  // Ten letters and 30 blanks make a name 40 characters wide, as a fixed-width field gives it. The
  // lookup must find the row, stored without those blanks, all the same.
  const std::string name = "SMITH, ANN" + std::string(30, ' ');
  EXPECT_EQ(rules.rule_for(name, "5550101", HolidayRule::Skip), HolidayRule::Move);
  // A name that merely begins with the stored one is another person, and it gets the default
  // passed in. A changed number has the same effect in the next check.
  EXPECT_EQ(rules.rule_for("SMITH, ANNE", "5550101", HolidayRule::Skip), HolidayRule::Skip);
  EXPECT_EQ(rules.rule_for(name, "5550102", HolidayRule::Ignore), HolidayRule::Ignore);
  EXPECT_TRUE(rules.has_own(name, "5550101"));
}

}  // namespace
}  // namespace zp
