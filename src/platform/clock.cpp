/*
 * Checks dates and derives weekdays with the proleptic Gregorian calendar of std::chrono, keeping
 * no state.
 */
#include "platform/clock.h"

namespace zp {

int DateTime::weekday() const {
  using namespace std::chrono;
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  // A date that does not exist, such as 30 February, gives 0, the same number as a Sunday.
  if (!ymd.ok()) return 0;
  return static_cast<int>(std::chrono::weekday{sys_days{ymd}}.c_encoding());
}

bool valid_date(int year, int month, int day) {
  // Bounds come before the casts: chrono keeps month and day in a byte, too small for a wild int.
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const std::chrono::year_month_day ymd{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  return ymd.ok();
}

}  // namespace zp
