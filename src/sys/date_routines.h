// The date routines built on the native clock routines: reading and setting
// the system date and time as the program's values, today's weekday name,
// and the leap-year test of the calendar. They stand on the platform clock
// alone, so the shell and the service both reach them a floor down.
//
// C_SYSDATE and C_SYSTIME count the arguments actually passed (an hour of 0
// is an hour): every parameter is optional, and an empty one is one that was
// not passed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "runtime/values/dates.h"
#include "runtime/values/value.h"

namespace zp {

// With all three arguments: sets the system date and gives the date as it
// was before, or logical false when the system refused the new date. With
// none: today's date. With one or two: logical false, and nothing changes.
Value C_SYSDATE(Clock& clock, std::optional<int> month = {}, std::optional<int> day = {},
                std::optional<int> year = {});

// With two or more arguments: sets the system time (a missing second or
// hundredths counts as 0) and gives the time as it was before, or logical
// false when the system refused it. With fewer: only the current time. The
// time is the eleven characters "HH:MM:SS.hh".
Value C_SYSTIME(Clock& clock, std::optional<int> hour = {}, std::optional<int> minute = {},
                std::optional<int> second = {}, std::optional<int> hundredths = {});

// Today's weekday: "Sunday" .. "Saturday".
std::string C_SYSDAY(Clock& clock);
// The weekday name of a weekday number (0 = Sunday); empty for any other value.
std::string weekday_name(int weekday);

// The calendar's own leap-year rule: a year divisible by 100 is a leap year
// when the number formed by its first two digits is divisible by 4, any
// other year when it is divisible by 4.
bool C_ISLEAP(int year);
// The year of a date; the empty date has no year and is not a leap year.
bool C_ISLEAP(Date date);
// A date text read in the date format (four-digit years when `century`);
// a text that is not a date is not a leap year.
bool C_ISLEAP(std::string_view date_text, bool century);

}  // namespace zp
