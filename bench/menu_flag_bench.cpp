// The main menu's flag check when no file changed: one status look at the
// settings file and one at the missed-pages list, and nothing read (goal:
// under 1 ms for a whole main-menu pass with the check). Beside it the
// check alone, and a pass whose files changed each time, which reads both.
// ZUL_BENCH_SMALL=1 runs a few hundred iterations.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_sizes.h"
#include "bench_station.h"
#include "idle_rig.h"
#include "journal/missed_pages.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/main_menu.h"
#include "shell/menu_flag.h"

namespace {

using zp::bench::small_run;

// Esc at every key wait: the menu returns at once.
class EscKeys : public zp::KeySource {
 public:
  int read_key(int) override { return zp::key::kEsc; }
  int poll_key() override { return 0; }
  void hold_one() override {}
  void clear() override {}
};

// A program directory with the self-test on and made today, and a list
// with a few waiting pages, removed at the end.
struct FlagDirectory {
  std::string path;
  FlagDirectory() {
    char name[] = "/tmp/zulflagbenchXXXXXX";
    path = ::mkdtemp(name);
    zp::ModemSettings mo;
    mo.MOHBON = 1;
    mo.MOHBPAGER = "5550100";
    mo.MOHBLAST = zp::Date::from_ymd(2026, 12, 22);
    mo.MOHBLTIME = "07:00:04";
    mo.MOHBRES = "BUSY";
    zp::VarStore vars;
    zp::bind_modem_settings(vars, mo);
    (void)vars.save(path, zp::kModemSettingsFile, "MO*");
    zp::bench::NoWaitClock clock;
    zp::MissedList list(path, clock);
    std::vector<zp::MissedItem> items(3);
    for (std::size_t i = 0; i < items.size(); ++i) {
      items[i].name = "Owner " + std::to_string(i);
      items[i].due_date = mo.MOHBLAST;
      items[i].due_time = "06:00";
    }
    (void)list.add_new(items, "bench/pts/0");
  }
  ~FlagDirectory() { std::filesystem::remove_all(path); }
  void touch() {
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(zp::resolve(path, std::string(zp::kModemSettingsFile)), now);
    std::filesystem::last_write_time(zp::resolve(path, zp::kMissedTable), now);
  }
};

void run(benchmark::State& state, bool whole_pass, bool changed) {
  FlagDirectory dir;
  zp::bench::NullDisplay display;
  EscKeys keys;
  zp::bench::NoWaitClock clock;
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir.path);
  zp::MenuFlag flag;
  std::size_t lines = flag.lines(station.ctx).size();
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      dir.touch();
      state.ResumeTiming();
    }
    if (whole_pass)
      zp::main_menu_pass(station.ctx, flag);
    else
      lines = flag.lines(station.ctx).size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_MainMenuPassWithFlagNoChange(benchmark::State& state) { run(state, true, false); }
void BM_MenuFlagCheckNoChange(benchmark::State& state) { run(state, false, false); }
void BM_MenuFlagCheckFilesChanged(benchmark::State& state) { run(state, false, true); }

void limit(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond);
  if (small_run()) b->Iterations(200);
}
BENCHMARK(BM_MainMenuPassWithFlagNoChange)->Apply(limit);
BENCHMARK(BM_MenuFlagCheckNoChange)->Apply(limit);
BENCHMARK(BM_MenuFlagCheckFilesChanged)->Apply(limit);

}  // namespace
