// Times of day as the pager records keep them: five characters "HH:MM" on
// the 24-hour clock, hours 00 to 23 and minutes 00 to 59. The automatic
// service compares them as text with the clock's "HH:MM:SS", so a time with
// a blank in a digit's place (" 9:30", "12: 5") would page at the wrong
// moment or never; only whole times are taken.
#pragma once

#include <string_view>

namespace zp {

// True for "00:00" .. "23:59": four digits around a colon.
bool is_clock_time(std::string_view text);

// True when the text holds no digit (all blanks, or the colon alone): a
// time left blank.
bool is_blank_time(std::string_view text);

}  // namespace zp
