/*
 * Tells whole times of day from blank ones by looking at fixed positions and single characters.
 */
#include "screens/page_time.h"

namespace zp {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
int two_digits(std::string_view t, std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); }
}  // namespace

bool is_clock_time(std::string_view t) {
  // The length is tested first, since t[2] and the later positions need five characters.
  if (t.size() != 5 || t[2] != ':') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u})
    if (!digit(t[i])) return false;
  return two_digits(t, 0) <= 23 && two_digits(t, 3) <= 59;
}

bool is_blank_time(std::string_view t) {
  for (char c : t)
    if (c != ' ' && c != ':') return false;
  return true;
}

}  // namespace zp
