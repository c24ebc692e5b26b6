// SystemClock: localtime_r, the steady clock, nanosleep and clock_settime.

#include "platform/posix/system_clock.h"

#include <time.h>

#include <cerrno>
#include <chrono>

namespace zp {

DateTime SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  // Cuts rather than rounds: 987,654,321 ns gives 98, so the value stays within 0 to 99.
  d.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return d;
}

// Not moved by set(), so differences between two readings hold even when the wall clock is
// changed.
std::int64_t SystemClock::steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep_us(std::int64_t us) {
  if (us <= 0) return;
  // nanosleep wants tv_nsec below one second: 1,500,000 us becomes 1 s and 500,000,000 ns.
  timespec want{static_cast<time_t>(us / 1'000'000), static_cast<long>((us % 1'000'000) * 1000)};
  timespec left{};
  while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

std::optional<SettableTime> settable_time(const DateTime& w) {
  // mktime would carry out-of-range fields into the next ones (minute 75 becomes 15 past the next
  // hour), so they are refused first.
  if (w.year < 1980 || w.year > 2099 || !valid_date(w.year, w.month, w.day)) return std::nullopt;
  if (w.hour < 0 || w.hour > 23 || w.minute < 0 || w.minute > 59 || w.second < 0 ||
      w.second > 59 || w.hundredths < 0 || w.hundredths > 99)
    return std::nullopt;
  tm local{};
  local.tm_year = w.year - 1900;
  local.tm_mon = w.month - 1;
  local.tm_mday = w.day;
  local.tm_hour = w.hour;
  local.tm_min = w.minute;
  local.tm_sec = w.second;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  // From 1980 on, -1 cannot be a real result, as it stands for the second before 1970 began in
  // UTC.
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  // mktime moves a time that the local clock skips; such a time does not exist.
  if (local.tm_year != w.year - 1900 || local.tm_mon != w.month - 1 || local.tm_mday != w.day ||
      local.tm_hour != w.hour || local.tm_min != w.minute || local.tm_sec != w.second)
    return std::nullopt;
  return SettableTime{static_cast<std::int64_t>(t), w.hundredths};
}

bool SystemClock::set(const DateTime& when) {
  const auto t = settable_time(when);
  if (!t) return false;
  const timespec ts{static_cast<time_t>(t->seconds), static_cast<long>(t->hundredths) * 10'000'000};
  return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

// Turns the local time into an instant and back, because localtime_r fills tm_gmtoff for that
// date. East of UTC is positive: 7200 s gives 120, -12600 gives -210. A time that cannot be
// converted gives 0.
int utc_offset_minutes(const DateTime& local) {
  tm t{};
  t.tm_year = local.year - 1900;
  t.tm_mon = local.month - 1;
  t.tm_mday = local.day;
  t.tm_hour = local.hour;
  t.tm_min = local.minute;
  t.tm_sec = local.second;
  t.tm_isdst = -1;
  const time_t when = mktime(&t);
  tm back{};
  if (when == static_cast<time_t>(-1) || !localtime_r(&when, &back)) return 0;
  return static_cast<int>(back.tm_gmtoff / 60);
}

}  // namespace zp
