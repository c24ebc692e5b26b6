// Reading holiday files: the delimited forms line by line (dates in three
// forms, separators, quotes, headings, comments, names in UTF-8 and CP437,
// lines not read), and a small iCalendar file through the calendar module.
#include "options/holiday_import.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

Date day(int y, int m, int d) { return Date::from_ymd(y, m, d); }

// Each case is a whole file of one line. A case with an empty day must yield no holiday and one
// line not read, while every other case must yield exactly one holiday and no refusal. The refused
// lines cover a day that does not exist (February 30), the fields in the wrong order, an
// every-year mark of "maybe", and a date without a name.
TEST(HolidayImport, ReadsEachFormOfLine) {
  const struct {
    const char* line;
    Date day;           // empty: the line is not read
    const char* name;
    bool every_year;
  } cases[] = {
      {"20261225,Christmas Day,Y", day(2026, 12, 25), "Christmas Day", true},
      {"2026-12-26;Boxing Day", day(2026, 12, 26), "Boxing Day", false},
      {"\"12/31/2026\",\"New Year's Eve\"", day(2026, 12, 31), "New Year's Eve", false},
      {"2027-01-01\tNew Year\t1", day(2027, 1, 1), "New Year", true},
      {"2027-01-06,\"Epiphany, the Twelfth Night\",n", day(2027, 1, 6), "Epiphany, the Twelfth Night", false},
      {"2026-06-15,F\xC3\xAAte de l'\xC3\xA9t\xC3\xA9", day(2026, 6, 15), "F\x88te de l'\x82t\x82", false},
      {"2026-06-16,Fest \xE2\x82\xAC", day(2026, 6, 16), "Fest ?", false},  // no euro sign in CP437
      {"2026-06-17,Caf\x82", day(2026, 6, 17), "Caf\x82", false},          // not UTF-8: CP437 as it is
      {"2026-02-30,x", {}, "", false},
      {"Christmas,2026-12-25", {}, "", false},
      {"2026-12-25,Christmas,maybe", {}, "", false},
      {"2026-12-25", {}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The CR LF is added here, so the comparisons below also prove that no CR sticks to the last
    // field: "Boxing Day" must come back without one.
    const HolidayFile f = read_holiday_text(std::string(c.line) + "\r\n");
    if (c.day.empty()) {
      EXPECT_TRUE(f.holidays.empty());
      EXPECT_EQ(f.not_read, 1);
      continue;
    }
    // This has to be an ASSERT, because the checks below index holidays[0].
    ASSERT_EQ(f.holidays.size(), 1u);
    EXPECT_EQ(f.not_read, 0);
    EXPECT_EQ(f.holidays[0].day, c.day);
    EXPECT_EQ(f.holidays[0].name, c.name);
    EXPECT_EQ(f.holidays[0].every_year, c.every_year);
  }
}

TEST(HolidayImport, SkipsHeadingCommentsAndEmptyLinesAndTellsTheFirstLineNotRead) {
  const HolidayFile f = read_holiday_text(
      "Date;Holiday;Every year\n"
      "# the office's days\n"
      "\n"
      "20261225;Christmas Day;Y\n"
      "2026-02-30,x\n"
      "25.12.2026,Weihnachten\n");
  ASSERT_EQ(f.holidays.size(), 1u);
  EXPECT_EQ(f.not_read, 2);
  EXPECT_EQ(f.first_bad_line, 5);
  EXPECT_EQ(f.first_bad_text, "2026-02-30,x");
  EXPECT_TRUE(read_holiday_text("").holidays.empty());
  EXPECT_EQ(read_holiday_text("").not_read, 0);
}

TEST(HolidayImport, ReadsAnICalendarFile) {
  test::TempDir dir;
  const std::string path = dir.path() + "/HOLIDAYS.ICS";
  // Events 1 and 2 have plain dates, and the yearly rule of event 1 sets every_year. Event 3
  // starts at a time of day, so it is counted as not read. It is reported by the line of its
  // BEGIN:VEVENT, the 15th of the file, and by its summary.
  ASSERT_TRUE(write_file(path,
                         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                         "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261225\r\n"
                         "RRULE:FREQ=YEARLY\r\nSUMMARY:Christmas Day\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20260615\r\n"
                         "SUMMARY:F\xC3\xAAte\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20261224T180000Z\r\n"
                         "SUMMARY:Office party\r\nEND:VEVENT\r\n"
                         "END:VCALENDAR\r\n"));
  const HolidayFile f = read_holiday_file(path);
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.holidays.size(), 2u);
  EXPECT_EQ(f.holidays[0].day, day(2026, 12, 25));
  EXPECT_EQ(f.holidays[0].name, "Christmas Day");
  EXPECT_TRUE(f.holidays[0].every_year);
  EXPECT_EQ(f.holidays[1].name, "F\x88te");
  EXPECT_FALSE(f.holidays[1].every_year);
  EXPECT_EQ(f.not_read, 1);
  EXPECT_EQ(f.first_bad_line, 15);
  EXPECT_EQ(f.first_bad_text, "Office party");
}

TEST(HolidayImport, AFileThatCannotBeReadSaysWhy) {
  test::TempDir dir;
  EXPECT_NE(read_holiday_file(dir.path() + "/MISSING.TXT").error, "");
  const std::string path = dir.path() + "/BROKEN.ICS";
  // The calendar is never closed and its second line is no property. Only the presence of an error
  // is checked, so its wording may change.
  ASSERT_TRUE(write_file(path, "BEGIN:VCALENDAR\r\nthis is not a calendar"));
  const HolidayFile f = read_holiday_file(path);
  EXPECT_TRUE(f.holidays.empty());
  EXPECT_NE(f.error, "");
}

}  // namespace
}  // namespace zp
