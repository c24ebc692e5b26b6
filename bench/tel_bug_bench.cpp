// CPU used while Tel-Bug waits between two calls, polling the real keyboard
// decoder on an idle pipe and redrawing its status row. The calls before the
// wait run on a clock whose pauses take no time, so the measured span is the
// wait itself; Esc ends it after 10 s (0.2 s with ZUL_BENCH_SMALL=1). The
// counter cpu_percent is the process CPU time over the wall time (goal:
// under 2 % of one core).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>

#include "bench_station.h"
#include "idle_rig.h"
#include "platform/devices.h"
#include "platform/keys.h"
#include "platform/posix/fd_byte_source.h"
#include "platform/posix/printer_posix.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal/terminal_keys.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"
#include "screens/manual_paging.h"
#include "shell/startup.h"
#include "state/context.h"
#include "store/pager_store.h"

namespace {

using zp::bench::cpu_seconds;
using zp::bench::small_run;

// The machine's clock, except that pauses return at once.
class NoPauseClock : public zp::Clock {
 public:
  zp::DateTime now() override { return real_.now(); }
  std::int64_t steady_ms() override { return real_.steady_ms(); }
  void sleep_us(std::int64_t) override {}
  bool set(const zp::DateTime&) override { return false; }

 private:
  zp::SystemClock real_;
};

// Some keys first, then the keyboard behind.
class KeysFirst : public zp::KeySource {
 public:
  KeysFirst(std::deque<int> keys, zp::KeySource& then) : keys_(std::move(keys)), then_(then) {}
  int read_key(int timeout_ms) override {
    if (keys_.empty()) return then_.read_key(timeout_ms);
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int poll_key() override {
    if (keys_.empty()) return then_.poll_key();
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int poll_key_until(std::int64_t steady_ms) override {
    if (keys_.empty()) return then_.poll_key_until(steady_ms);
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void hold_one() override {
    if (keys_.empty()) then_.hold_one();
  }
  void clear() override { then_.clear(); }

 private:
  std::deque<int> keys_;
  zp::KeySource& then_;
};

// A program directory in /tmp with a pager table of one record, removed
// afterwards.
struct PagerDirectory {
  std::string path;
  bool ok = false;
  PagerDirectory() {
    char name[] = "/tmp/zul-telbug-XXXXXX";
    if (!::mkdtemp(name)) return;
    path = name;
    zp::WorkArea area;
    ok = zp::DbfTable::create(table(), zp::pager_fields()).ok() &&
         area.use(table(), zp::OpenMode::Exclusive).ok() &&
         area.append_record({{"NAME", zp::Value::text("ADAMS")},
                             {"BEEP_PHONE", zp::Value::text("5551212")},
                             {"SENDPHONE1", zp::Value::text("5557777")}})
             .ok() &&
         area.create_index(index(), zp::kPagerKey).ok() && area.close().ok();
  }
  ~PagerDirectory() {
    if (path.empty()) return;
    ::unlink(table().c_str());
    ::unlink(index().c_str());
    ::rmdir(path.c_str());
  }
  std::string table() const { return path + "/" + zp::kPagerTable; }
  std::string index() const { return path + "/" + zp::kPagerIndex; }
};

void BM_TelBugWaitBetweenCalls(benchmark::State& state) {
  const std::int64_t span = small_run() ? 200 : 10000;
  int fds[2];
  if (::pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  for (auto _ : state) {
    PagerDirectory dir;
    if (!dir.ok) {
      state.SkipWithError("no pager table");
      break;
    }
    NoPauseClock clock;
    zp::FdByteSource bytes(fds[0]);
    zp::TerminalKeys keyboard(bytes, clock, true);
    zp::bench::KeyAfter idle(keyboard, clock, span, zp::key::kEsc);
    // Entry 1, five calls, " Yes ".
    KeysFirst keys({zp::key::kEnter, zp::key::kEnter, zp::key::kEnter}, idle);
    zp::bench::NullDisplay display;
    zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir.path);
    zp::Context& ctx = station.ctx;
    if (zp::open_pager_table(ctx) != zp::PagerOpen::Ready) {
      state.SkipWithError("the pager table did not open");
      break;
    }
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    zp::tel_bug(ctx);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["cpu_percent"] = 100.0 * (cpu_seconds() - cpu0) / wall;
    ctx.close_tables();
    if (station.ports.opens != 2) state.SkipWithError("not one call (dial and hang-up) before the wait");
  }
  ::close(fds[0]);
  ::close(fds[1]);
}
BENCHMARK(BM_TelBugWaitBetweenCalls)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
