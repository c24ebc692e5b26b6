/*
 * Tests typed times character by character, without changing them: one check for a complete time,
 * one for a blank.
 */
#include "screens/clock_time.h"

namespace zp {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

bool is_clock_time(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return false;
  for (std::size_t at : {0u, 1u, 3u, 4u})
    if (!is_digit(text[at])) return false;
  // Only digits get this far; "24:00" fails because 24 is not below 24.
  return two_digits(text, 0) < 24 && two_digits(text, 3) < 60;
}

bool is_blank_time(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != ':') return false;
  return true;
}

}  // namespace zp
