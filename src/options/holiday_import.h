// Reading a file of holidays for the import of the holiday screen: a
// delimited text file, or an iCalendar file (one whose first line is
// "BEGIN:VCALENDAR").
//
// Delimited text: lines end with CR LF or LF; empty lines and lines that
// begin with "#" are skipped; values are separated by commas, semicolons or
// tabs, optionally in double quotes; a first line whose first value is the
// word "date" is a heading. Value 1 is the date (YYYYMMDD, YYYY-MM-DD or
// MM/DD/YYYY), value 2 the name (cut at 30, in CP437), value 3 the optional
// every-year flag (Y, N, 1, 0; missing: N). A line that breaks these rules
// is not read, and counted.
//
// iCalendar: each event that starts on a day (an all-day DTSTART) is a
// holiday named by its SUMMARY, every year when it repeats yearly without
// an end; any other event is not read, and counted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "journal/holidays.h"

namespace zp {

struct HolidayFile {
  std::vector<Holiday> holidays;  // in file order
  int not_read = 0;
  int first_bad_line = 0;      // line number of the first line not read (1 = first)
  std::string first_bad_text;  // its first 40 characters (an event: its SUMMARY)
  std::string error;           // the file as a whole could not be read: why
};

HolidayFile read_holiday_text(std::string_view text);
HolidayFile read_holiday_calendar(std::string_view text);
// The file at `path`, read whole, by its first line.
HolidayFile read_holiday_file(const std::string& path);

}  // namespace zp
