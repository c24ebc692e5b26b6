// The moments the station's own tables keep: a date field beside a time
// text "HH:MM:SS" (or "HH:MM"), written from the station's clock and read
// back as seconds for comparing them.
//
// Floor: the station's own tables, beside the store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "runtime/values/dates.h"

namespace zp {

// Two digits of 0-99: two_digits(7) is "07".
std::string two_digits(int n);
// "HH:MM:SS" of the clock's moment.
std::string clock_time_text(const DateTime& t);
// "HH:MM" of the clock's moment.
std::string clock_minute_text(const DateTime& t);
// The day of the clock's moment.
Date day_of(const DateTime& t);
// Seconds from a date and an "HH:MM:SS" (or "HH:MM") text, for comparing
// moments; a time that cannot be read counts as the start of the day.
std::int64_t seconds_of(Date day, std::string_view hhmmss);

}  // namespace zp
