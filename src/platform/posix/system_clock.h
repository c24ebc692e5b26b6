// The machine's clock: local date and time, a steady clock for waits,
// sleeping, and setting the system time (which needs the right to do so).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace zp {

class SystemClock : public Clock {
 public:
  DateTime now() override;
  std::int64_t steady_ms() override;
  void sleep_us(std::int64_t us) override;
  // Sets the system clock to the local time given; false when the value is
  // impossible (see settable_time) or the system refuses (no right).
  bool set(const DateTime& when) override;
};

// The calendar time, in seconds and hundredths since the epoch, of a local
// date and time that the clock may be set to: years 1980-2099 (the range the
// station's operating system took), a date that exists, 0-23:0-59:0-59.0-99,
// and a local time that exists (not skipped by a daylight-saving change).
// nullopt for anything else.
struct SettableTime {
  std::int64_t seconds;
  int hundredths;
};
std::optional<SettableTime> settable_time(const DateTime& when);

}  // namespace zp
