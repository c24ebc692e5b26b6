// Date, time and pauses. Every wait of the program goes through a Clock, so
// tests run on a virtual clock on which a pause takes no real time.
#pragma once

#include <chrono>
#include <cstdint>

namespace zp {

// A local date and time as the DOS clock gives it.
struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  // 0 = Sunday .. 6 = Saturday, derived from the date.
  int weekday() const;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
  // Milliseconds of a steady clock, for measuring waits.
  virtual std::int64_t steady_ms() = 0;
  // Sleep this many microseconds (no keyboard look).
  virtual void sleep_us(std::int64_t us) = 0;
  // Whether a sleep really lets time pass. A clock whose sleeps only move its
  // own time on (a measuring rig's) says no, so that the screen is not drawn
  // before every one of them.
  virtual bool sleeps_take_time() const { return true; }
  // Set the local date and time; false when the system refuses it (no right,
  // impossible value).
  virtual bool set(const DateTime& when) = 0;
};

// True when the date exists in the Gregorian calendar.
bool valid_date(int year, int month, int day);

// How far the machine's local time at this local moment stands ahead of
// GMT, in minutes (negative west of Greenwich).
int utc_offset_minutes(const DateTime& local);

}  // namespace zp
