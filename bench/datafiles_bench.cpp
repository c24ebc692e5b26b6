// Benchmarks of the Data Files actions on a pager table of 100,000 and
// 1,000,000 records, a third of them deleted, each next to its baseline
// measured in the same run: the clean-up against `dd conv=fsync` of the
// live records plus `LC_ALL=C sort --parallel=1` of their names; the backup
// against `cp`; the delimited export and import against `grep -F -c` over
// the exported text. Peak memory (ru_maxrss) is reported as a counter; the
// clean-up's is its own, apart from the set-up's, and for the export and the
// import also the peak of each action alone (the resident high-water mark
// started again before it, once the heap has given back what the station's
// set-up freed).
// ZUL_BENCH_N gives other sizes and ZUL_BENCH_SMALL=1 runs them on 2,000
// records (bench_sizes.h).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "datafiles/backup.h"
#include "datafiles/cleanup.h"
#include "datafiles/delimited_export.h"
#include "datafiles/delimited_import.h"
#include "datafiles/label_tables.h"
#include "bench_station.h"
#include "idle_rig.h"
#include "platform/keys.h"
#include "platform/posix/printer_posix.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "shell/startup.h"
#include "state/context.h"
#include "store/pager_store.h"

namespace {

namespace fs = std::filesystem;

double real_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

double peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Starts the peak again from the present size (Linux), the heap the set-up
// left given back first, so that the next peak_mb() is the peak of what ran
// since (with the program and its libraries) and not of the set-up.
void restart_peak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident high-water mark (VmHWM) in MB.
double high_water_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

class RealClock : public zp::Clock {
 public:
  zp::DateTime now() override { return {2026, 12, 22, 10, 0, 0, 0}; }
  std::int64_t steady_ms() override { return static_cast<std::int64_t>(real_ms()); }
  void sleep_us(std::int64_t) override {}
  bool sleeps_take_time() const override { return false; }
  bool set(const zp::DateTime&) override { return false; }
};

// The keys of one action, then Esc for ever.
class Script : public zp::KeySource {
 public:
  explicit Script(std::deque<int> keys) : keys_(std::move(keys)) {}
  int read_key(int) override {
    if (keys_.empty()) return zp::key::kEsc;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int poll_key() override { return 0; }
  void hold_one() override {}
  void clear() override {}

 private:
  std::deque<int> keys_;
};

std::deque<int> typed(std::deque<int> before, const std::string& text, std::deque<int> after) {
  for (unsigned char c : text) before.push_back(c);
  for (int k : after) before.push_back(k);
  return before;
}

long size_of(const benchmark::State& state) { return static_cast<long>(state.range(0)); }

void sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100'000, 1'000'000});
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// A program directory with the pager table of n records (every third one
// deleted), its index and an empty staging table, and a directory for
// drive A:.
struct Station {
  std::string dir, drive;
};

Station make_station(long n) {
  Station s;
  s.dir = (fs::temp_directory_path() / ("zul-datafiles-bench-" + std::to_string(n))).string();
  s.drive = s.dir + "-a";
  fs::remove_all(s.dir);
  fs::remove_all(s.drive);
  fs::create_directories(s.dir);
  fs::create_directories(s.drive);
  const std::string table = s.dir + "/" + zp::kPagerTable;
  zp::DbfTable::create(table, zp::pager_fields(), nullptr, true);
  zp::WorkArea a;
  a.use(table, zp::OpenMode::Exclusive);
  a.begin_bulk();  // set-up: synced once
  for (long i = 0; i < n; ++i) {
    a.append_record({{"NAME", zp::Value::text("OWNER " + std::to_string((i * 7919) % n))},
                     {"FROM", zp::Value::text("COMPANY, INC")},
                     {"CITY", zp::Value::text("SPRINGFIELD")},
                     {"BEEP_PHONE", zp::Value::text("555-0100")}});
    if (i % 3 == 0) a.delete_record();
  }
  a.end_bulk();
  a.create_index(s.dir + "/" + zp::kPagerIndex, zp::kPagerKey);
  a.close();
  zp::DbfTable::create(s.dir + "/" + zp::kStagingTable, zp::fields_of_pager(zp::delimited_fields()),
                       nullptr, true);
  return s;
}

// Runs one action on a station of its own run time; gives its milliseconds.
template <typename Action>
double run(const Station& s, std::deque<int> keys, Action action) {
  RealClock clock;
  zp::bench::NullDisplay display;
  Script script(std::move(keys));
  zp::bench::BenchStation station(display, script, clock, zp::DeviceMap::parse("A:=" + s.drive + "\n"), s.dir);
  zp::Context& ctx = station.ctx;
  const double start = real_ms();
  action(ctx);
  return real_ms() - start;
}

double shell_ms(const std::string& command) {
  const double start = real_ms();
  if (std::system(command.c_str()) != 0) return -1;
  return real_ms() - start;
}

void BM_CleanUp(benchmark::State& state) {
  const long n = size_of(state);
  const Station s = make_station(n);
  const std::string table = s.dir + "/" + zp::kPagerTable;
  // The baseline's input: the live records and their names, written apart.
  {
    zp::WorkArea a;
    a.use(table, zp::OpenMode::Shared);
    std::ofstream live(s.dir + "/live.bin", std::ios::binary), names(s.dir + "/names.txt");
    const std::uint32_t count = a.reccount();
    for (std::uint32_t r = 1; r <= count; ++r) {
      a.go_to(r);
      if (a.deleted()) continue;
      std::string image;
      a.table().read(r, image);
      live << image;
      names << a.get("NAME").str() << '\n';
    }
  }
  for (auto _ : state) {
    state.counters["baseline_ms"] =
        shell_ms("dd if='" + s.dir + "/live.bin' of='" + s.dir + "/out.bin' bs=1M conv=fsync status=none"
                 " && LC_ALL=C sort --parallel=1 '" + s.dir + "/names.txt' > '" + s.dir + "/sorted.txt'");
    restart_peak();
    state.counters["clean_up_ms"] =
        run(s, {}, [](zp::Context& ctx) { zp::ZULFILEPAK(ctx, zp::kPagerTable, 2); });
    state.counters["peak_mb"] = peak_mb();
  }
  state.SetLabel(std::to_string(n) + " records");
  fs::remove_all(s.dir);
  fs::remove_all(s.drive);
}

void BM_Backup(benchmark::State& state) {
  const long n = size_of(state);
  const Station s = make_station(n);
  for (auto _ : state) {
    state.counters["cp_ms"] =
        shell_ms("cp '" + s.dir + "/" + zp::kPagerTable + "' '" + s.drive + "/cp.bin'");
    state.counters["backup_ms"] = run(s, {zp::key::kEnter, zp::key::kEnter}, [](zp::Context& ctx) {
      zp::ZULBACKUPS(ctx, zp::kPagerTable, "PAG2BKUP.FIL", 2);
    });
    state.counters["peak_mb"] = peak_mb();
  }
  state.SetLabel(std::to_string(n) + " records");
  fs::remove_all(s.dir);
  fs::remove_all(s.drive);
}

void BM_DelimitedExportImport(benchmark::State& state) {
  const long n = size_of(state);
  const Station s = make_station(n);
  using zp::key::kEnter;
  for (auto _ : state) {
    const double setup_peak = high_water_mb();
    restart_peak();
    state.counters["resident_before_mb"] = high_water_mb();
    state.counters["export_ms"] =
        run(s, typed({kEnter}, "BENCH", {kEnter, kEnter, kEnter}), zp::export_delimited);
    state.counters["export_peak_mb"] = high_water_mb();
    // The count goes to a file: with its output on /dev/null, grep stops at
    // the first match.
    state.counters["grep_ms"] = shell_ms("LC_ALL=C grep -F -c SPRINGFIELD '" + s.dir +
                                         "/BENCH.DLM' > '" + s.dir + "/count.txt'");
    restart_peak();
    state.counters["import_ms"] =
        run(s, typed({kEnter}, "BENCH.DLM", {kEnter, kEnter}), zp::import_delimited);
    state.counters["import_peak_mb"] = high_water_mb();
    state.counters["text_mb"] = static_cast<double>(fs::file_size(s.dir + "/BENCH.DLM")) / 1e6;
    zp::WorkArea a;
    a.use(s.dir + "/" + zp::kPagerTable, zp::OpenMode::Shared);
    state.counters["records_after_import"] = a.reccount();
    state.counters["peak_mb"] = std::max({setup_peak, state.counters["export_peak_mb"].value,
                                          state.counters["import_peak_mb"].value, peak_mb()});
  }
  state.SetLabel(std::to_string(n) + " records");
  fs::remove_all(s.dir);
  fs::remove_all(s.drive);
}

BENCHMARK(BM_CleanUp)->Apply(sizes);
BENCHMARK(BM_Backup)->Apply(sizes);
BENCHMARK(BM_DelimitedExportImport)->Apply(sizes);

}  // namespace
