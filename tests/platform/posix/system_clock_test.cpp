/*
 * Checks that calendar times convert to seconds since the epoch and back in the machine's own time
 * zone, that out-of-range fields yield no value, and that the clock's reading agrees with the C
 * library's.
 */
#include "platform/posix/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zp {
namespace {

// These tests never set the clock: they check what set() would accept.
TEST(SystemClock, SettableTimesAreRealLocalTimes) {
  const DateTime when{2026, 12, 22, 10, 30, 15, 42};
  const auto t = settable_time(when);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->hundredths, 42);
  const std::time_t secs = static_cast<std::time_t>(t->seconds);
  // Converting back through the local zone keeps the expected fields the same wherever the test
  // runs.
  const std::tm* local = std::localtime(&secs);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->tm_year + 1900, 2026);
  EXPECT_EQ(local->tm_mon + 1, 12);
  EXPECT_EQ(local->tm_mday, 22);
  EXPECT_EQ(local->tm_hour, 10);
  EXPECT_EQ(local->tm_min, 30);
  EXPECT_EQ(local->tm_sec, 15);
  // The first and last accepted moments, then a leap day.
  EXPECT_TRUE(settable_time({1980, 1, 1, 0, 0, 0, 0}).has_value());
  EXPECT_TRUE(settable_time({2099, 12, 31, 23, 59, 59, 99}).has_value());
  EXPECT_TRUE(settable_time({2024, 2, 29, 12, 0, 0, 0}).has_value());
}

TEST(SystemClock, ImpossibleValuesAreRefused) {
  // Each entry has one field out of range; hour 24 is refused, not carried into the next day as
  // mktime would.
  const DateTime refused[] = {
      {19, 12, 21, 12, 0, 0, 0},    // a two-digit year
      {1979, 12, 31, 12, 0, 0, 0},  {2100, 1, 1, 12, 0, 0, 0},  {2026, 13, 1, 12, 0, 0, 0},
      {2026, 0, 1, 12, 0, 0, 0},    {2026, 2, 29, 12, 0, 0, 0}, {2026, 4, 31, 12, 0, 0, 0},
      {2026, 1, 1, 25, 0, 0, 0},    {2026, 1, 1, 24, 0, 0, 0},  {2026, 1, 1, 12, 60, 0, 0},
      {2026, 1, 1, 12, 0, 60, 0},   {2026, 1, 1, 12, 0, 0, 100}, {2026, 1, 1, -1, 0, 0, 0}};
  for (const auto& d : refused)
    EXPECT_FALSE(settable_time(d).has_value())
        << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute << ":"
        << d.second << "." << d.hundredths;
}

TEST(SystemClock, ReadsTheLocalTime) {
  SystemClock clock;
  const std::time_t before = std::time(nullptr);
  const DateTime now = clock.now();
  const std::time_t after = std::time(nullptr);
  std::tm tm{};
  tm.tm_year = now.year - 1900;
  tm.tm_mon = now.month - 1;
  tm.tm_mday = now.day;
  tm.tm_hour = now.hour;
  tm.tm_min = now.minute;
  tm.tm_sec = now.second;
  // Negative lets mktime work out daylight saving; 0 would claim standard time and could shift a
  // summer reading by an hour.
  tm.tm_isdst = -1;
  const std::time_t read = std::mktime(&tm);
  // With before and after both 100, readings from 99 to 101 pass.
  EXPECT_GE(read, before - 1);
  EXPECT_LE(read, after + 1);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
  // Declarators initialise left to right, so a is read first; equal readings are allowed.
  const auto a = clock.steady_ms(), b = clock.steady_ms();
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace zp
