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
#include "service_rig.h"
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
