// CPU used while the clock confirmation and the main menu wait for a key,
// on the real clock and the real keyboard decoder reading an idle pipe. The
// counter cpu_percent is the process CPU time over the wall time of the
// wait (goal: under 2 % of one core). ZUL_BENCH_SMALL=1 waits 0.2 s instead
// of 10 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/devices.h"
#include "platform/posix/fd_byte_source.h"
#include "platform/posix/system_clock.h"
#include "platform/serial.h"
#include "platform/terminal/terminal_keys.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "shell/clock_check.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "state/context.h"

namespace {

bool small_run() { return std::getenv("ZUL_BENCH_SMALL") != nullptr; }

class NullDisplay : public zp::Display {
 public:
  void present(const zp::Cells&, const zp::CursorState&) override {}
  int adapter_class() const override { return 3; }
};

class Silent : public zp::Speaker {
 public:
  void beep(int, int) override {}
};

class NoPorts : public zp::SerialPorts {
 public:
  bool open(int, int, int) override { return false; }
  bool init(int, int, char, int, int) override { return false; }
  int send(int, std::string_view b) override { return static_cast<int>(b.size()); }
  void flush(int) override {}
  void close(int) override {}
  std::optional<zp::ModemLines> modem_lines(int) override { return std::nullopt; }
};

// The idle keyboard, until the wait has lasted its span; then one key.
class KeyAfter : public zp::KeySource {
 public:
  KeyAfter(zp::KeySource& inner, zp::Clock& clock, std::int64_t span_ms, int key)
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
  void hold_one() override { inner_.hold_one(); }
  void clear() override { inner_.clear(); }

 private:
  zp::KeySource& inner_;
  zp::Clock& clock_;
  std::int64_t end_;
  int key_;
};

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

template <typename Screen>
void measure(benchmark::State& state, int key, Screen screen) {
  const std::int64_t span = small_run() ? 200 : 10000;
  int fds[2];
  if (::pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  for (auto _ : state) {
    zp::SystemClock clock;
    zp::FdByteSource bytes(fds[0]);
    zp::TerminalKeys keyboard(bytes, clock, true);
    KeyAfter keys(keyboard, clock, span, key);
    NullDisplay display;
    Silent speaker;
    zp::Console con(display);
    zp::Runtime rt(con, keys, clock, speaker);
    zp::fix_run_time_settings(rt);
    NoPorts ports;
    zp::Context ctx(rt, ports, zp::DeviceMap(), "/nonexistent");
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    screen(ctx);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_percent"] = 100.0 * (cpu_seconds() - cpu0) / wall;
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

void BM_ClockConfirmationIdle(benchmark::State& state) {
  measure(state, 'y', [](zp::Context& ctx) { zp::CHKDATE(ctx, 2); });
}
BENCHMARK(BM_ClockConfirmationIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainMenuIdle(benchmark::State& state) {
  measure(state, 'T', [](zp::Context& ctx) { zp::main_menu_pass(ctx); });
}
BENCHMARK(BM_MainMenuIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
