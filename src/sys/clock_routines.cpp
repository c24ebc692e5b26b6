// The date and time routines on the Clock.
#include "sys/system_routines.h"

namespace zp {

namespace {
constexpr int kFirstYear = 1980, kLastYear = 2099;

// Every bound is inclusive: 23:59:59.99 is the last time accepted, and a second of 60 is refused.
bool time_possible(int hour, int minute, int second, int hundredths) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
         hundredths >= 0 && hundredths <= 99;
}

// Turns the clock's yes or no into the two result codes that C_SYSDATE and C_SYSTIME compare
// against.
int set_clock(Clock& clock, const DateTime& when) {
  return clock.set(when) ? kClockSet : kClockRefused;
}
}  // namespace

int C_GSD1(Clock& clock) { return clock.now().year; }
int C_GSD2(Clock& clock) { return clock.now().month; }
int C_GSD3(Clock& clock) { return clock.now().day; }
// The number is used as an index by weekday_name, which counts from 0 for Sunday.
int C_GSD4(Clock& clock) { return clock.now().weekday(); }

int C_SSD(Clock& clock, int year, int month, int day) {
  // The year range is tested besides the calendar check, so a real date such as 31 December 1979
  // is refused without reaching the clock.
  if (year < kFirstYear || year > kLastYear || !valid_date(year, month, day)) return kClockRefused;
  // Starts from the present moment so that the time of day is carried over and only the date
  // changes.
  DateTime when = clock.now();
  when.year = year;
  when.month = month;
  when.day = day;
  return set_clock(clock, when);
}

int C_GST1(Clock& clock) { return clock.now().hour; }
int C_GST2(Clock& clock) { return clock.now().minute; }
int C_GST3(Clock& clock) { return clock.now().second; }
int C_GST4(Clock& clock) { return clock.now().hundredths; }

int C_SST(Clock& clock, int hour, int minute, int second, int hundredths) {
  if (!time_possible(hour, minute, second, hundredths)) return kClockRefused;
  // The mirror of C_SSD: the date comes from the clock and the four time parts are replaced.
  DateTime when = clock.now();
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  when.hundredths = hundredths;
  return set_clock(clock, when);
}

}  // namespace zp
