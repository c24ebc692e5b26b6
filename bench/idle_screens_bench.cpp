// CPU used while the clock confirmation and the main menu wait for a key,
// on the real clock and the real keyboard decoder reading an idle pipe. The
// counter cpu_percent is the process CPU time over the wall time of the
// wait (goal: under 2 % of one core). ZUL_BENCH_SMALL=1 waits 0.2 s instead
// of 10 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>

#include "bench_station.h"
#include "idle_rig.h"
#include "platform/devices.h"
#include "platform/posix/fd_byte_source.h"
#include "platform/posix/printer_posix.h"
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

using zp::bench::cpu_seconds;
using zp::bench::small_run;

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
    zp::bench::KeyAfter keys(keyboard, clock, span, key);
    zp::bench::NullDisplay display;
    zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), "/nonexistent");
    zp::Context& ctx = station.ctx;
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
