// What the benchmarks of screens share: a display, speaker and serial ports
// that do nothing, a clock on which pauses pass at once, a keyboard that
// stays idle for a span and then gives one key, and the process's processor
// time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "bench_sizes.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/serial.h"
#include "platform/speaker.h"

namespace zp::bench {

inline double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

class NullDisplay : public Display {
 public:
  void present(const Cells&, const CursorState&) override {}
  int adapter_class() const override { return 3; }
};

class Silent : public Speaker {
 public:
  void beep(int, int) override {}
};

// A clock whose pauses pass at once, standing at 12/22/2026 10:00.
class NoWaitClock : public Clock {
 public:
  DateTime now() override { return {2026, 12, 22, 10, 0, 0, 0}; }
  std::int64_t steady_ms() override { return us_ / 1000; }
  void sleep_us(std::int64_t us) override { us_ += us; }
  bool set(const DateTime&) override { return false; }

 private:
  std::int64_t us_ = 0;
};

// No port opens (every attempt is counted), so nothing is ever sent.
class NoPorts : public SerialPorts {
 public:
  bool open(int, int, int) override {
    ++opens;
    return false;
  }
  bool init(int, int, char, int, int) override { return false; }
  int send(int, std::string_view b) override { return static_cast<int>(b.size()); }
  std::string read(int, int) override { return {}; }
  void flush(int) override {}
  void close(int) override {}
  std::optional<ModemLines> modem_lines(int) override { return std::nullopt; }
  std::string refusal(int) const override { return {}; }
  int opens = 0;
};

// The idle keyboard, until the wait has lasted its span; then one key.
class KeyAfter : public KeySource {
 public:
  KeyAfter(KeySource& inner, Clock& clock, std::int64_t span_ms, int key)
      : inner_(inner), clock_(clock), end_(clock.steady_ms() + span_ms), key_(key) {}
  int read_key(int timeout_ms) override {
    const std::int64_t left = end_ - clock_.steady_ms();
    if (left <= 0) return key_;
    const int wait = timeout_ms < 0 ? static_cast<int>(left) : std::min<int>(timeout_ms, left);
    const int k = inner_.read_key(wait);
    return k ? k : (clock_.steady_ms() >= end_ ? key_ : 0);
  }
  int poll_key() override {
    if (clock_.steady_ms() >= end_) return key_;
    const int k = inner_.poll_key();
    return k ? k : (clock_.steady_ms() >= end_ ? key_ : 0);
  }
  int poll_key_until(std::int64_t steady_ms) override {
    if (clock_.steady_ms() >= end_) return key_;
    const int k = inner_.poll_key_until(steady_ms < 0 ? end_ : std::min(steady_ms, end_));
    return k ? k : (clock_.steady_ms() >= end_ ? key_ : 0);
  }
  void hold_one() override { inner_.hold_one(); }
  void clear() override { inner_.clear(); }

 private:
  KeySource& inner_;
  Clock& clock_;
  std::int64_t end_;
  int key_;
};

}  // namespace zp::bench
