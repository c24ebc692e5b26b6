// The one rule for a time of day typed into a "##:##" field of a pager
// record (a page entry's time, a weekday's wake-up time): hours and minutes
// of the 24-hour clock with the colon between them, both in two digits.
// The automatic service compares the clock, as HH:MM, with these texts, so
// " 9:30", "2 :30" or "12: 5" would never come due and are refused here.
#pragma once

#include <string_view>

namespace zp {

// True for "00:00" to "23:59": two digits, a colon, two digits, the hours
// below 24 and the minutes below 60. Blanks anywhere make it false.
bool is_clock_time(std::string_view text);

// True when the text holds no digit (all blanks, or the colon alone): a time
// left blank, which a page entry may have and a wake-up time may not.
bool is_blank_time(std::string_view text);

}  // namespace zp
