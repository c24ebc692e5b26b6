// One pass of the automatic service (the records pass and the group pass)
// over a large pager table with pacing 0 and nothing due, on a clock whose
// pauses take no time (its steady time is the real one, so the refresh cap
// of the run time counts real time) and a key source that never blocks:
//  - drawn by the terminal renderer on a pseudo-terminal, against the same
//    pass drawn into the cell buffer alone (counter terminal_over_buffer,
//    goal: within 1.5),
//  - beside an indexed walk of the table, step by step (walk_ms) and in
//    batches under one read lock (batched_walk_ms); the pass keeps its
//    batch across key looks that find no wait (this key source never
//    waits) and lets go before each screen refresh,
//  - the bytes written to the terminal per second of real time
//    (terminal_bytes_per_s, goal: under 50 KB),
//  - the pass into the cell buffer over the batched walk
//    (buffer_over_batched_walk, goal: at most 3),
//  - the due list's fast pass over the same table (due_list_ms, goal: well
//    under a second at 1,000,000 records), made at the start of the service
//    and every minute.
// Arguments: the number of records (100,000 and 1,000,000; ZUL_BENCH_N gives
// others and ZUL_BENCH_SMALL=1 runs 2,000 for CI, bench_sizes.h). The table
// is built in a temporary folder, removed at the end (the million records
// take about 1 GB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench_sizes.h"
#include "bench_station.h"
#include "platform/devices.h"
#include "platform/posix/printer_posix.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/serial.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_session.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "service/due_list.h"
#include "service/service.h"
#include "shell/startup.h"
#include "state/context.h"
#include "store/pager_store.h"

namespace {

double real_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Pauses move only this clock's date and time on.
class InstantClock : public zp::Clock {
 public:
  zp::DateTime now() override {
    zp::DateTime t{2026, 12, 22, 10, 0, 0, 0};
    const std::int64_t s = us_ / 1'000'000;
    t.hour += static_cast<int>(s / 3600 % 14);
    t.minute = static_cast<int>(s / 60 % 60);
    t.second = static_cast<int>(s % 60);
    return t;
  }
  std::int64_t steady_ms() override { return static_cast<std::int64_t>(real_ms()); }
  void sleep_us(std::int64_t us) override { us_ += us; }
  bool sleeps_take_time() const override { return false; }
  bool set(const zp::DateTime&) override { return false; }

 private:
  std::int64_t us_ = 0;
};

// Passes every screen on, and notes when the group pass has begun.
class WatchingDisplay : public zp::Display {
 public:
  explicit WatchingDisplay(zp::Display* inner) : inner_(inner) {}
  void present(const zp::Cells& cells, const zp::CursorState& cursor) override {
    if (cells.row_text(24).rfind("Groups", 0) == 0) group_pass_seen = true;
    if (inner_) inner_->present(cells, cursor);
  }
  int adapter_class() const override { return 3; }
  bool group_pass_seen = false;

 private:
  zp::Display* inner_;
};

// Never blocks; gives a key once the group pass has been seen, so the
// service ends after its first pass.
class EndAfterOnePass : public zp::KeySource {
 public:
  explicit EndAfterOnePass(const WatchingDisplay& d) : display_(d) {}
  int read_key(int) override { return display_.group_pass_seen ? 'x' : 0; }
  int poll_key() override { return read_key(0); }
  void hold_one() override {}
  void clear() override {}

 private:
  const WatchingDisplay& display_;
};

// A pager table of n blank records with names, and its index.
std::string table_dir(int n) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("zul-service-bench-" + std::to_string(n))).string();
  const std::string table = dir + "/" + zp::kPagerTable;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  zp::DbfTable::create(table, zp::pager_fields(), nullptr, true);
  zp::WorkArea a;
  a.use(table, zp::OpenMode::Exclusive);
  for (int i = 0; i < n; ++i) {
    // The names scattered over the index: 7919 is prime, so each name comes
    // once when it does not divide n. The product is taken in 64 bits, as it
    // passes 2^31 from 271,000 records on.
    const std::int64_t scattered = static_cast<std::int64_t>(i) * 7919 % n;
    a.append_record({{"NAME", zp::Value::text("Owner " + std::to_string(scattered))}});
  }
  a.create_index(dir + "/" + zp::kPagerIndex, zp::kPagerKey);
  a.close();
  return dir;
}

// The milliseconds of one pass, drawn on `screen` (nullptr: the cell buffer alone).
double one_pass(const std::string& dir, zp::Display* screen) {
  InstantClock clock;
  WatchingDisplay display(screen);
  EndAfterOnePass keys(display);
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir);
  zp::Context& ctx = station.ctx;
  ctx.st.mo.MOAUTOSPED = 0;
  const double start = real_ms();
  zp::PAGESERVIC(ctx);
  return real_ms() - start;
}

// The walk step by step, each step under a read lock of its own, or in
// batches under one lock (what a pass gets between its waits).
double indexed_walk(const std::string& dir, bool batched) {
  zp::WorkArea a;
  a.use(dir + "/" + zp::kPagerTable, zp::OpenMode::Shared);
  a.set_index({dir + "/" + zp::kPagerIndex});
  const double start = real_ms();
  std::optional<zp::BatchedWalk> walk;
  if (batched) walk.emplace(a);
  std::uint64_t names = 0;
  for (a.go_top(); !a.eof(); a.skip()) names += a.get("NAME").str().size();
  benchmark::DoNotOptimize(names);
  return real_ms() - start;
}

// One making of the due list over the table: every record read for its
// armed entries, the day's wake-up call and its groups.
double due_list_pass(const std::string& dir) {
  zp::WorkArea a;
  a.use(dir + "/" + zp::kPagerTable, zp::OpenMode::Shared);
  zp::ModemSettings mo;
  zp::DueScope scope;
  scope.today = zp::Date::from_ymd(2026, 12, 22);
  scope.weekday = 2;
  scope.now = zp::moment_of(scope.today, "10:00");
  scope.wake_from = scope.now;
  scope.mo = &mo;
  zp::DueList list;
  const double start = real_ms();
  list.build(a.table(), scope, 0);
  const double ms = real_ms() - start;
  benchmark::DoNotOptimize(list.items().size());
  return ms;
}

void BM_ServicePass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = table_dir(n);
  std::string error;
  auto pty = zp::PseudoTerminal::open(zp::kRows, zp::kCols, error);
  std::unique_ptr<zp::TerminalSession> session;
  if (pty) {
    zp::TerminalOptions options;
    options.in_fd = options.out_fd = pty->terminal_fd();
    options.term = "xterm-256color";
    options.locale = "C.UTF-8";
    session = zp::TerminalSession::open(options, error);
  }
  if (!session) {
    std::filesystem::remove_all(dir);
    state.SkipWithError(error.c_str());
    return;
  }
  zp::TerminalDisplay terminal(*session);
  for (auto _ : state) {
    pty->settle();
    const double drawn = one_pass(dir, &terminal);
    const double bytes = static_cast<double>(pty->settle());
    const double buffer = one_pass(dir, nullptr);
    state.counters["terminal_ms"] = drawn;
    state.counters["buffer_ms"] = buffer;
    state.counters["terminal_over_buffer"] = buffer > 0 ? drawn / buffer : 0;
    state.counters["walk_ms"] = indexed_walk(dir, false);
    const double batched = indexed_walk(dir, true);
    state.counters["batched_walk_ms"] = batched;
    state.counters["buffer_over_batched_walk"] = batched > 0 ? buffer / batched : 0;
    state.counters["due_list_ms"] = due_list_pass(dir);
    state.counters["terminal_bytes_per_s"] = drawn > 0 ? bytes * 1000.0 / drawn : 0;
  }
  state.SetLabel(std::to_string(n) + " records");
  std::filesystem::remove_all(dir);
}
void sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100'000, 1'000'000});
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ServicePass)->Apply(sizes);

}  // namespace
