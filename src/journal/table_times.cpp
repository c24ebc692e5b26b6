/*
 * Turns clock moments into fixed-width time texts and dates for table fields, and such a pair back
 * into seconds that can be compared.
 */
#include "journal/table_times.h"

namespace zp {

namespace {

// Two digits at `at` of the text; 0 when they are not there or not digits.
int digits_at(std::string_view text, std::size_t at) {
  if (text.size() < at + 2) return 0;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

std::string two_digits(int n) {
  // The tens are taken modulo 10, so the text stays two characters wide: 107 gives "07".
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string clock_time_text(const DateTime& t) {
  return two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second);
}

std::string clock_minute_text(const DateTime& t) { return two_digits(t.hour) + ":" + two_digits(t.minute); }

Date day_of(const DateTime& t) { return Date::from_ymd(t.year, t.month, t.day); }

std::int64_t seconds_of(Date day, std::string_view hhmmss) {
  // The LL makes the sum 64 bits wide; "10:05" ends before offset 6, so its seconds add 0.
  return day.jdn * 86400LL + digits_at(hhmmss, 0) * 3600 + digits_at(hhmmss, 3) * 60 + digits_at(hhmmss, 6);
}

}  // namespace zp
