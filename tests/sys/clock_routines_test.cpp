// The date and time routines on the virtual clock; the machine's clock is
// never read or set here.
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "sys/system_routines.h"

namespace zp {
namespace {

using test::VirtualClock;

// Each getter returns one part of the date or time as a plain number, so the start value and the
// advance are chosen to make the parts differ: 10:00:00.00 plus 3 h 4 min 5.670 s is 13:04:05.67,
// and the last getter gives the 67 hundredths.
TEST(ClockRoutines, ReadOneValueEach) {
  VirtualClock clock({2026, 12, 22, 10, 0, 0, 0});  // a Tuesday
  clock.advance_ms(3 * 3600000 + 4 * 60000 + 5670);
  EXPECT_EQ(C_GSD1(clock), 2026);
  EXPECT_EQ(C_GSD2(clock), 12);
  EXPECT_EQ(C_GSD3(clock), 22);
  EXPECT_EQ(C_GSD4(clock), 2);
  EXPECT_EQ(C_GST1(clock), 13);
  EXPECT_EQ(C_GST2(clock), 4);
  EXPECT_EQ(C_GST3(clock), 5);
  EXPECT_EQ(C_GST4(clock), 67);
  // Five days on from Tuesday the 22nd is Sunday the 27th, which shows that the weekday count
  // starts with 0 on Sunday.
  clock.advance_ms(5 * 86400000LL);
  EXPECT_EQ(C_GSD4(clock), 0);  // Sunday
}

TEST(ClockRoutines, RefuseImpossibleValuesAndLeaveTheClockAlone) {
  VirtualClock clock;
  const DateTime before = clock.now();
  struct DateCase {
    // 1979 and 2100 lie just outside the accepted years; 1980 and 2099 are accepted in the next
    // test. 2027 has no February 29, and the year 19 is not completed to a century.
    int year, month, day;
  } dates[] = {{19, 12, 21}, {2026, 2, 30}, {2026, 13, 1}, {2026, 0, 10}, {1979, 12, 31},
               {2100, 1, 1}, {2027, 2, 29}, {0, 0, 0}};
  for (const auto& d : dates)
    EXPECT_EQ(C_SSD(clock, d.year, d.month, d.day), 255) << d.year << "/" << d.month << "/" << d.day;
  EXPECT_EQ(C_SSD(clock), 255);  // missing arguments are 0
  EXPECT_EQ(C_SSD(clock, 2026, 12), 255);
  struct TimeCase {
    int hour, minute, second, hundredths;
  } times[] = {{25, 0, 0, 0}, {24, 0, 0, 0}, {12, 60, 0, 0}, {12, 0, 60, 0}, {12, 0, 0, 100},
               {-1, 0, 0, 0}};
  for (const auto& t : times)
    EXPECT_EQ(C_SST(clock, t.hour, t.minute, t.second, t.hundredths), 255) << t.hour << ":" << t.minute;
  EXPECT_TRUE(clock.sets.empty());
  const DateTime after = clock.now();
  EXPECT_EQ(std::tie(after.year, after.month, after.day, after.hour, after.minute),
            std::tie(before.year, before.month, before.day, before.hour, before.minute));
}

TEST(ClockRoutines, SetTheDateOrTheTimeAndKeepTheOtherHalf) {
  VirtualClock clock({2026, 12, 22, 10, 30, 15, 0});
  EXPECT_EQ(C_SSD(clock, 2028, 2, 29), 0);
  EXPECT_EQ(C_GSD1(clock), 2028);
  EXPECT_EQ(C_GSD2(clock), 2);
  EXPECT_EQ(C_GSD3(clock), 29);
  EXPECT_EQ(C_GST1(clock), 10);
  EXPECT_EQ(C_GST2(clock), 30);
  EXPECT_EQ(C_SST(clock, 23, 59, 58, 50), 0);
  EXPECT_EQ(C_GST1(clock), 23);
  EXPECT_EQ(C_GST2(clock), 59);
  EXPECT_EQ(C_GST3(clock), 58);
  EXPECT_EQ(C_GST4(clock), 50);
  EXPECT_EQ(C_GSD3(clock), 29);
  // Zeros make a valid time but not a valid date, so this call sets the clock where C_SSD without
  // arguments gives 255.
  EXPECT_EQ(C_SST(clock), 0);  // missing arguments: midnight
  EXPECT_EQ(C_GST1(clock), 0);
  EXPECT_EQ(C_SSD(clock, 1980, 1, 1), 0);
  EXPECT_EQ(C_SSD(clock, 2099, 12, 31), 0);
  // Three dates and two times were set; the getters in between add nothing.
  EXPECT_EQ(clock.sets.size(), 5u);
}

TEST(ClockRoutines, ASystemThatRefusesGives255) {
  VirtualClock clock;
  clock.allow_set = false;
  EXPECT_EQ(C_SSD(clock, 2027, 1, 1), 255);
  EXPECT_EQ(C_SST(clock, 8, 0, 0, 0), 255);
  EXPECT_EQ(C_GSD1(clock), 2026);
}

}  // namespace
}  // namespace zp
