#include "service/due.h"

#include <algorithm>

namespace zp {

namespace {

constexpr std::size_t kTimeWidth = 5;

bool two_digits(std::string_view s, int max) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  return (s[0] - '0') * 10 + (s[1] - '0') <= max;
}

}  // namespace

bool schedule_due(Date date, std::string_view time, Date today, std::string_view now_hhmm) {
  if (date.empty() || date < today) return true;
  if (date > today) return false;
  const std::string_view t = time.substr(0, kTimeWidth);
  // A blank sorts below the digits, so a blank time passes; "14:30:05" is cut to "14:30".
  return now_hhmm.substr(0, kTimeWidth) >= t;
}

bool valid_time_of_day(std::string_view time) {
  return time.size() == kTimeWidth && time[2] == ':' && two_digits(time.substr(0, 2), 23) &&
         two_digits(time.substr(3, 2), 59);
}

bool wake_up_due(std::string_view wake_time, const std::optional<Visit>& last, Date today,
                 std::string_view check) {
  if (!valid_time_of_day(wake_time) || !valid_time_of_day(check)) return false;
  if (!last) return check == wake_time;
  // For "07:00", a last check at "06:58" and one now at "07:01" make it due; with "07:01" as
  // today's last check it no longer is.
  const bool before = last->day < today || (last->day == today && last->check < wake_time);
  return before && check >= wake_time;
}

std::optional<Visit> VisitLog::last(std::uint32_t record) const {
  if (record >= visits_.size() || visits_[record].minute < 0) return std::nullopt;
  const Packed& p = visits_[record];
  const int h = p.minute / 60, m = p.minute % 60;
  return Visit{Date{p.day}, {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                             static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)}};
}

void VisitLog::visit(std::uint32_t record, const Visit& v) {
  if (!valid_time_of_day(v.check)) return;  // the check time is always one
  if (record >= visits_.size()) visits_.resize(std::max<std::size_t>(record + 1, visits_.size() * 2));
  const int minute = ((v.check[0] - '0') * 10 + (v.check[1] - '0')) * 60 + (v.check[3] - '0') * 10 +
                     (v.check[4] - '0');
  visits_[record] = {v.day.jdn, static_cast<std::int16_t>(minute)};
}

}  // namespace zp
