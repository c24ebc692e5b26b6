// The clock confirmation on the virtual clock (which starts at 12/22/2026
// 10:00:00): confirming, correcting, a clock that refuses, and the time
// field's range.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "shell/clock_check.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using test::StationFixture;
using test::kScreenStation;

std::string row(const StationFixture& s, int r) { return rtrim(s.f.row(r)); }
std::string row(const Cells& cells, int r) { return rtrim(cells.row_text(r)); }

// A key other than Y, then the date and the times typed over the fields
// (each time after a snapshot and followed by Enter), then the key that
// leaves the running "New settings:".
void type_correction(StationFixture& s, const std::string& date_digits,
                     const std::vector<std::string>& times, int first_key = 'n') {
  s.f.keys.push(first_key);
  s.f.keys.push_text(date_digits);
  s.f.keys.push(key::kEnter);
  for (const auto& t : times) {
    s.f.keys.push(kSnapshotKey);
    s.f.keys.push_text(t);
    s.f.keys.push(key::kEnter);
  }
  s.f.keys.push('x');
}

bool set_to(const DateTime& t, int year, int month, int day, int hour, int minute, int second) {
  return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.hundredths) ==
         std::make_tuple(year, month, day, hour, minute, second, 0);
}

TEST(ClockCheck, YConfirmsTheRunningClockAndChangesNothing) {
  for (int key : {'y', 'Y'}) {
    StationFixture s{kScreenStation};
    s.f.keys.push_after_ms(2000, key);
    EXPECT_FALSE(CHKDATE(s.ctx, 2));
    EXPECT_EQ(s.f.text(0, 28, 24), "SYSTEM DATE & TIME CHECK");
    EXPECT_EQ(row(s, 2),
              " The system date and time are very critical in this program.  Please be 100%");
    EXPECT_EQ(row(s, 3), " sure that the following date and time are correct.");
    EXPECT_EQ(row(s, 7), " Your computer reports:");
    EXPECT_EQ(row(s, 9), " Today's Date: 12/22/2026");
    EXPECT_EQ(row(s, 10), " Current Time: 10:00:02");  // the clock ran while it waited
    EXPECT_EQ(row(s, 13), " If this information is correct,   press the letter:   Y");
    EXPECT_EQ(row(s, 14), " If this information is incorrect, press any other key");
    EXPECT_TRUE(s.f.clock.sets.empty());
    EXPECT_TRUE(s.f.console.cursor_visible());
  }
}

TEST(ClockCheck, TypedDateAndTimeSetTheClock) {
  StationFixture s{kScreenStation};
  // The running clock looks at the keyboard bare: a hot key there is just
  // another key, which asks for the correction.
  int served = 0;
  s.f.rt.bind_key(key::alt('C'), [&](const std::string&, int, const std::string&) { ++served; });
  type_correction(s, "12211994", {"083000"}, key::alt('C'));
  EXPECT_TRUE(CHKDATE(s.ctx, 2));
  EXPECT_EQ(served, 0);

  ASSERT_EQ(s.snapshots.size(), 1u);  // taken in the time field
  const Cells& entry = s.snapshots[0];
  EXPECT_EQ(row(entry, 9),
            " Enter correct information.  Program will use this data and fix system clock.");
  EXPECT_EQ(row(entry, 10), "");
  EXPECT_EQ(row(entry, 11), " Today's Date:  12/21/1994");
  EXPECT_EQ(row(entry, 12), " Current Time:  10:00:00    (24 hour format 00:00:00-23:59:59)");
  EXPECT_EQ(row(entry, 13), "");
  EXPECT_EQ(row(entry, 14), "");

  ASSERT_FALSE(s.f.clock.sets.empty());
  EXPECT_TRUE(set_to(s.f.clock.sets.back(), 1994, 12, 21, 8, 30, 0));
  EXPECT_EQ(row(s, 14), " Changes performed.");
  EXPECT_EQ(row(s, 16), " New settings:                     12/21/1994");
  EXPECT_EQ(row(s, 17), " (press any key to continue)       08:30:00");
  ASSERT_EQ(s.f.speaker.tones.size(), 1u);
  EXPECT_EQ(s.f.speaker.tones[0].hz, 300);
}

TEST(ClockCheck, AClockThatRefusesIsNeverReportedAsChanged) {
  StationFixture s{kScreenStation};
  s.f.clock.allow_set = false;
  type_correction(s, "12211994", {"083000"});
  EXPECT_TRUE(CHKDATE(s.ctx, 2));
  EXPECT_TRUE(s.f.clock.sets.empty());
  EXPECT_EQ(row(s, 14), " Changes NOT performed: the system refused the new date or time.");
  // "New settings:" shows the clock as it really stands.
  EXPECT_EQ(s.f.text(16, 35, 10), "12/22/2026");
  EXPECT_EQ(s.f.text(17, 35, 5), "10:00");
}

TEST(ClockCheck, TheTimeFieldKeepsTheCursorOnAnImpossibleTime) {
  StationFixture s{kScreenStation};
  type_correction(s, "", {"240000", "126000", "120060", "083000"});
  EXPECT_TRUE(CHKDATE(s.ctx, 2));
  // A snapshot before each time typed: after every refused one the cursor
  // is still at the start of the time field.
  ASSERT_EQ(s.cursors.size(), 4u);
  for (const auto& c : s.cursors) EXPECT_EQ(std::tie(c.row, c.col), std::make_tuple(12, 16));
  EXPECT_EQ(s.text(s.snapshots[3], 12, 16, 8), "12:00:60");
  ASSERT_FALSE(s.f.clock.sets.empty());
  EXPECT_TRUE(set_to(s.f.clock.sets.back(), 2026, 12, 22, 8, 30, 0));
  EXPECT_EQ(row(s, 14), " Changes performed.");
}

TEST(ClockCheck, TimeFieldAcceptance) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"00:00:00", true},  {"23:59:59", true},  {"08:30:00", true},
               {"24:00:00", false}, {"12:60:00", false}, {"12:00:60", false},
               {"19:99:00", false}, {"  :  :  ", false}, {"08:30", false}};
  for (const auto& c : cases) EXPECT_EQ(time_text_acceptable(c.text), c.ok) << c.text;
}

}  // namespace
}  // namespace zp
