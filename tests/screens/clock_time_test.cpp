// The time rule of the "##:##" fields: only HH:MM of the 24-hour clock.
#include <gtest/gtest.h>

#include "screens/clock_time.h"

namespace zp {
namespace {

TEST(ClockTime, OnlyTwoDigitHoursAndMinutesOfTheDay) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"00:00", true},  {"23:59", true},  {"07:30", true},  {"12:00", true},
      {"24:00", false}, {"12:60", false}, {"07:60", false}, {" 9:30", false},
      {"2 :30", false}, {"12: 5", false}, {"     ", false}, {"  :  ", false},
      {"+9:30", false}, {"0930", false},  {"09:300", false}, {"09-30", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_clock_time(c.text), c.ok) << '"' << c.text << '"';
}

}  // namespace
}  // namespace zp
