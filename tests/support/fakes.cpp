#include "support/fakes.h"

#include <algorithm>
#include <chrono>

namespace zp::test {

namespace {
// Microseconds since 1970-01-01, taking the fields as they stand with no time zone. 1970-01-02
// 00:00:01.50 gives 86,401,500,000.
std::int64_t local_us(const DateTime& t) {
  using namespace std::chrono;
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                           day{static_cast<unsigned>(t.day)}};
  const auto days = sys_days{ymd}.time_since_epoch().count();
  return ((static_cast<std::int64_t>(days) * 86400 + t.hour * 3600 + t.minute * 60 + t.second) *
              1000000 +
          t.hundredths * 10000);
}
}  // namespace

VirtualClock::VirtualClock(DateTime start) : base_epoch_us_(local_us(start)) {}

DateTime VirtualClock::now() {
  using namespace std::chrono;
  const std::int64_t us = base_epoch_us_ + us_;
  std::int64_t secs = us / 1000000;
  const int hundredths = static_cast<int>((us % 1000000) / 10000);
  const auto days = static_cast<int>(secs / 86400);
  secs %= 86400;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  DateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  t.hundredths = hundredths;
  return t;
}

bool VirtualClock::set(const DateTime& when) {
  if (!allow_set || !valid_date(when.year, when.month, when.day) || when.hour < 0 ||
      when.hour > 23 || when.minute < 0 || when.minute > 59 || when.second < 0 ||
      when.second > 59 || when.hundredths < 0 || when.hundredths > 99)
    return false;
  // Moves the base, not the elapsed time, so key delays under way and recorded times are not
  // disturbed. Five seconds into a run the base becomes `when` less 5 s, and now() gives `when`.
  base_epoch_us_ = local_us(when) - us_;
  sets.push_back(when);
  return true;
}

bool ScriptedKeys::arrive(std::int64_t wait_us, bool keep_all, bool key_wins_tie) {
  if (!queue_.empty()) {
    if (ready_at_us_ < 0) ready_at_us_ = clock_.elapsed_us() + queue_.front().delay_ms * 1000;
    const std::int64_t now = clock_.elapsed_us();
    if (now >= ready_at_us_) {
      const bool keep_first = keep_all || held_.empty();
      if (keep_first) held_.push_back(queue_.front().key);
      queue_.pop_front();
      while (!queue_.empty() && queue_.front().joined) {
        if (keep_all) held_.push_back(queue_.front().key);
        queue_.pop_front();
      }
      ready_at_us_ = -1;
      return keep_first;
    }
    const std::int64_t wait = ready_at_us_ - now;
    if (wait_us < 0 || wait_us > wait || (wait_us == wait && key_wins_tie)) {
      clock_.advance_us(wait);
      return arrive(0, keep_all);
    }
    clock_.advance_us(wait_us);
    ++empty_polls;
    return false;
  }
  if (wait_us < 0) throw KeysExhausted("the screen waits for a key but the script has run out");
  clock_.advance_us(wait_us);
  ++empty_polls;
  if (empty_polls > 2000000) throw KeysExhausted("the screen polls for ever without a key");
  return false;
}

std::int64_t ScriptedKeys::timeout_wait_us(int timeout_ms) {
  return timeout_ms == 0 ? kPollUs : static_cast<std::int64_t>(timeout_ms) * 1000;
}

int ScriptedKeys::read_key(int timeout_ms) {
  if (held_.empty()) about_to_wait();  // the look may wait: before the look is seen
  if (on_look) on_look();
  if (held_.empty() && !arrive(timeout_wait_us(timeout_ms), true)) return 0;
  const int k = held_.front();
  held_.pop_front();
  return k;
}

int ScriptedKeys::poll_key() {
  if (held_.empty()) about_to_wait();  // the look may wait: before the look is seen
  if (on_look) on_look();
  hold_one();
  if (held_.empty() && !arrive(kPollUs, false)) return 0;
  const int k = held_.front();
  held_.pop_front();
  return k;
}

int ScriptedKeys::poll_key_until(std::int64_t steady_ms) {
  if (held_.empty()) about_to_wait();  // the look may wait: before the look is seen
  if (on_look) on_look();
  hold_one();
  timed_polls.push_back(clock_.steady_ms());
  const std::int64_t left_us = steady_ms < 0 ? -1 : std::max<std::int64_t>(0, steady_ms * 1000 - clock_.elapsed_us());
  // A key that arrives just as the moment comes is read by the next look,
  // after the loop has drawn the moment, as with polls on a grid of 10 ms.
  if (held_.empty() && !arrive(left_us, false, false)) return 0;
  const int k = held_.front();
  held_.pop_front();
  return k;
}

void ScriptedKeys::hold_one() {
  if (on_look) on_look();
  if (held_.size() > 1) held_.resize(1);
}

void ScriptedKeys::clear() {
  // The script stands for keys the operator types later, so clearing the
  // keyboard buffer drops none of them; keys that have arrived go.
  held_.clear();
  ++clears;
}

std::string FakeRuntime::dump() const {
  std::string s;
  for (int r = 0; r < kRows; ++r) s += row(r) + "\n";
  return s;
}

}  // namespace zp::test
