// The manual call on the fake port, byte for byte and by the virtual clock,
// and the minutes arithmetic of the repeated page.
#include <gtest/gtest.h>

#include "modem/manual_dial.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

struct ManualDial : ::testing::Test, test::StationFixture {};

TEST_F(ManualDial, DialsCutAt39ThenHoldsTheLineUntilAKey) {
  f.keys.push_after_ms(60000, 'x');
  EXPECT_TRUE(MANDIAL(ctx, "12345678901234567890", ",,,,,,,,,", "98765432109876543210"));
  const auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 2u);
  // "ATDT" + 20 digits + 9 commas is 33 characters: 6 of the return number fit.
  EXPECT_EQ(sends[0].data, "ATDT12345678901234567890,,,,,,,,,987654#\r\r");
  EXPECT_EQ(sends[0].at_ms, 1300);
  EXPECT_EQ(sends[1].data, "~~~+++~~~ATH0\r\r");
  // The key comes 60 s after the send's 700 ms; then 1 s and the reopen's 1.3 s.
  EXPECT_EQ(sends[1].at_ms, 2000 + 60000 + 2300);
  EXPECT_EQ(now_ms(), 2000 + 60000 + 4000 + 1000);
  EXPECT_EQ(f.text(23, 0, 11), "Dialing....");
  EXPECT_EQ(f.text(24, 0, 21), "Press a key to hangup");
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(ManualDial, BlankPagerNumberIsNotDialedButTheLineIsStillHungUp) {
  f.keys.push('x');
  EXPECT_TRUE(MANDIAL(ctx, "   \r ", ",,,,,,", "5557777"));
  const auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].data, "~~~+++~~~ATH0\r\r");
  EXPECT_EQ(f.text(23, 40, 23), "No pager number to dial");
  EXPECT_EQ(f.text(24, 0, 21), "Press a key to hangup");
  EXPECT_TRUE(f.keys.empty());
}

TEST(Zulminutes, MovesTheClockTextOnWithoutWrappingTheHour) {
  struct Case {
    const char* time;
    int minutes;
    const char* expected;
  } cases[] = {
      {"10:58:30", 2, "11:00:30"}, {"10:59:07", 2, "11:01:07"}, {"09:05:00", 2, "09:07:00"},
      {"09:57:59", 2, "09:59:59"}, {"23:58:10", 2, "24:00:10"}, {"23:59:59", 2, "24:01:59"},
      {"00:00:00", 59, "00:59:00"}, {"08:01:00", 59, "09:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZULMINUTES(c.time, c.minutes), c.expected) << c.time;
}

}  // namespace
}  // namespace zp
