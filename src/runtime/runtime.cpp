/*
 * Key waits, polls and pauses call refresh_before() first, so the operator sees the current cells
 * before the program stops or looks for a key. wait_key() offers each key to serve_hot_key(), and
 * only a key that no handler took is returned and kept in last_key_. The inkey calls skip the
 * handlers. Pauses end in busy_wait_us(), which holds the keyboard to one key on both sides of the
 * sleep.
 */
#include "runtime/runtime.h"

#include <cmath>
#include <cstdio>

namespace zp {

Runtime::Runtime(Console& c, KeySource& k, Clock& cl, Speaker& sp)
    : con(c), keys(k), clock(cl), speaker(sp), rng_(std::random_device{}()) {
  // The hook keeps a pointer to this object, so the console must not be cleared once the Runtime
  // is gone. It looks up the discarder at each clear, which lets the form facility register later.
  con.set_clear_hook([this] { discard_fields(); });
}

void Runtime::bind_key(int key, HotKeyHandler handler) { hot_keys_[key] = std::move(handler); }
void Runtime::unbind_key(int key) { hot_keys_.erase(key); }
bool Runtime::is_bound(int key) const { return hot_keys_.count(key) != 0; }

bool Runtime::serve_hot_key(int key, const std::string& proc, int line, const std::string& var) {
  auto it = hot_keys_.find(key);
  // A handler that waits for keys itself gets its own key back as an ordinary one, instead of
  // starting itself again.
  if (it == hot_keys_.end() || running_keys_.count(key)) return false;
  HotKeyHandler handler = it->second;  // the handler may rebind its own key
  running_keys_.insert(key);
  handler(proc, line, var);
  running_keys_.erase(key);
  return true;
}

void Runtime::refresh_before(bool blocks) {
  const std::int64_t now = clock.steady_ms();
  // The gap works out at 17 ms: a poll 16 ms after the last drawing is skipped, one at 17 ms
  // draws. refreshed_ makes the first call draw whatever the clock reads.
  if (!blocks && refreshed_ && now - last_refresh_ms_ < kRefreshGapMs) return;
  if (before_refresh_) before_refresh_();
  con.refresh();
  refreshed_ = true;
  last_refresh_ms_ = now;
}

int Runtime::inkey(double seconds) {
  refresh_before(seconds != 0);
  // INKEY(0) is a look from busy work; a read that waits is a key wait.
  const int timeout = seconds < 0 ? -1 : static_cast<int>(std::lround(seconds * 1000));
  const int k = timeout == 0 ? keys.poll_key() : keys.read_key(timeout);
  // A look that finds nothing leaves the last real key in place.
  if (k != 0) last_key_ = k;
  return k;
}

void Runtime::note_until_key(int row, std::string text) {
  note_row_ = row;
  note_ = std::move(text);
}

int Runtime::inkey_until(std::int64_t steady_ms) {
  refresh_before(true);
  const int k = keys.poll_key_until(steady_ms);
  if (k != 0) last_key_ = k;
  return k;
}

// At 37 hundredths past the second this is (100 - 37) * 10 = 630 ms ahead.
std::int64_t Runtime::next_second_ms() {
  // Hundredths are cut, not rounded, so the moment is never before the
  // second turns.
  return clock.steady_ms() + (100 - clock.now().hundredths) * 10;
}

int Runtime::wait_key(const std::string& proc, const std::string& var, int timeout_ms) {
  const std::int64_t deadline = timeout_ms > 0 ? clock.steady_ms() + timeout_ms : 0;
  const int note_row = note_row_;
  if (note_row >= 0) {
    // Padding to the full row lets the note cover whatever stood there.
    note_.resize(kCols, ' ');
    con.say(note_row, 0, note_);
    // Cleared before any key is read, so a wait started inside a hot-key handler does not write
    // the note again; the local note_row still lets this wait blank it.
    note_row_ = -1;
  }
  const auto take_note_away = [&] {
    if (note_row >= 0) con.say(note_row, 0, std::string(kCols, ' '));
  };
  for (;;) {
    refresh_before(true);
    int remaining = -1;
    if (timeout_ms > 0) {
      // Worked out anew on each turn, because handlers use up time too: after a 2000 ms handler, a
      // 5000 ms wait has at most 3000 ms left.
      remaining = static_cast<int>(deadline - clock.steady_ms());
      if (remaining <= 0) {
        take_note_away();
        return 0;
      }
    }
    const int k = keys.read_key(remaining);
    if (k == 0) {
      if (timeout_ms > 0) continue;
      if (timeout_ms == 0) {
        take_note_away();
        return 0;
      }
      continue;
    }
    // A served hot key neither ends the wait nor changes last_key_, and the note stays up.
    if (serve_hot_key(k, proc, 0, var)) continue;
    take_note_away();
    last_key_ = k;
    return k;
  }
}

void Runtime::busy_wait_us(std::int64_t us) {
  refresh_before(us > 0 && clock.sleeps_take_time());
  // Busy work holds one key: what a key wait left beyond the first goes, and
  // what is typed meanwhile drains into the one-key buffer.
  keys.hold_one();
  if (us > 0) {
    clock.sleep_us(us);
    keys.hold_one();
  }
}

void Runtime::pause_ms(std::int64_t ms) { busy_wait_us(ms * 1000); }

void Runtime::before_busy_wait() {
  refresh_before(clock.sleeps_take_time());
  keys.hold_one();
}

// One tick comes to 55 ms and two to 110, since rounding is done on the total and not on each
// tick.
void Runtime::pause_ticks(double ticks) { pause_ms(std::llround(ticks * 1000.0 / 18.2)); }

void Runtime::idle_steps(std::int64_t steps) { busy_wait_us(steps * 10); }

void Runtime::tone(int hz, double ticks) {
  const auto ms = std::llround(ticks * 1000.0 / 18.2);
  if (hz >= 20) speaker.beep(hz, static_cast<int>(ms));
  pause_ms(ms);
}

double Runtime::rand() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

Date Runtime::today() {
  const DateTime t = clock.now();
  return Date::from_ymd(t.year, t.month, t.day);
}

std::string Runtime::time_text() {
  const DateTime t = clock.now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

}  // namespace zp
