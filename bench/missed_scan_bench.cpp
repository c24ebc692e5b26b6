// The missed-pages scan over a large pager table, beside the engine's
// indexed walk of the same table in the same run (walk_ms, step by step in
// name order as the service's pass walks), with nothing missed and with a
// thousand missed entries (armed for 09:00 while the last service was seen
// at 08:00 and the clock stands at 10:00). The scan reads the table in
// blocks, the settings for the groups, the claims table for the wake-up
// calls made and the journal for dropped retries, and writes what it found
// (the list is removed before each scan, so the thousand are new each time).
// Counter scan_over_walk: goal within 1.5.
// Arguments: the number of records (100,000 and 1,000,000; ZUL_BENCH_N gives
// others and ZUL_BENCH_SMALL=1 runs 2,000 for CI, bench_sizes.h), and the
// missed entries (0 or 1,000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench_sizes.h"
#include "bench_station.h"
#include "journal/missed_pages.h"
#include "journal/service_presence.h"
#include "platform/keys.h"
#include "service/missed_scan.h"
#include "store/pager_store.h"

namespace {

double real_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class NoKeys : public zp::KeySource {
 public:
  int read_key(int) override { return 0; }
  int poll_key() override { return 0; }
  int poll_key_until(std::int64_t) override { return 0; }
  void hold_one() override {}
  void clear() override {}
};

const zp::Date kToday = zp::Date::from_ymd(2026, 12, 22);

// n records with names scattered over the index, `missed` of them with an
// entry armed for 09:00 today; and the presence row of a service seen last
// at 08:00.
std::string table_dir(int n, int missed) {
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("zul-missed-bench-" + std::to_string(n) + "-" + std::to_string(missed)))
                              .string();
  const std::string table = dir + "/" + zp::kPagerTable;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  zp::DbfTable::create(table, zp::pager_fields(), nullptr, true);
  zp::WorkArea a;
  a.use(table, zp::OpenMode::Exclusive);
  const int every = missed > 0 ? std::max(1, n / missed) : 0;
  for (int i = 0; i < n; ++i) {
    const std::int64_t scattered = static_cast<std::int64_t>(i) * 7919 % n;
    std::vector<std::pair<std::string, zp::Value>> fields = {
        {"NAME", zp::Value::text("Owner " + std::to_string(scattered))}, {"BEEP_PHONE", zp::Value::text("5550001")}};
    if (every > 0 && i % every == 0 && i / every < missed) {
      fields.push_back({"DIALED1", zp::Value::number(1)});
      fields.push_back({"DATE2CALL1", zp::Value::date(kToday)});
      fields.push_back({"TIME2CALL1", zp::Value::text("09:00")});
    }
    a.append_record(fields, zp::Durability::LogRow);
  }
  a.create_index(dir + "/" + zp::kPagerIndex, zp::kPagerKey);
  a.close();
  const std::string presence = dir + "/" + zp::kPresenceTable;
  zp::create_presence_table(presence);
  a.use(presence, zp::OpenMode::Exclusive);
  a.append_record({{"STATION", zp::Value::text("desk9/pts/2")},
                   {"SEENDATE", zp::Value::date(kToday)},
                   {"SEENTIME", zp::Value::text("08:00:00")},
                   {"ENDDATE", zp::Value::date(kToday)},
                   {"ENDTIME", zp::Value::text("08:00:00")}});
  a.close();
  return dir;
}

double indexed_walk(const std::string& dir) {
  zp::WorkArea a;
  a.use(dir + "/" + zp::kPagerTable, zp::OpenMode::Shared);
  a.set_index({dir + "/" + zp::kPagerIndex});
  const double start = real_ms();
  std::uint64_t names = 0;
  for (a.go_top(); !a.eof(); a.skip()) names += a.get("NAME").str().size();
  benchmark::DoNotOptimize(names);
  return real_ms() - start;
}

void BM_MissedScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int missed = static_cast<int>(state.range(1));
  const std::string dir = table_dir(n, missed);
  zp::bench::NullDisplay display;
  NoKeys keys;
  zp::bench::NoWaitClock clock;
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir);
  std::size_t found = 0;
  for (auto _ : state) {
    std::filesystem::remove(dir + "/" + zp::kMissedTable);
    const double start = real_ms();
    const zp::MissedScan scan = zp::scan_missed_pages(station.ctx);
    const double scan_ms = real_ms() - start;
    found = scan.waiting.size();
    const double walk = indexed_walk(dir);
    state.counters["scan_ms"] = scan_ms;
    state.counters["walk_ms"] = walk;
    state.counters["scan_over_walk"] = walk > 0 ? scan_ms / walk : 0;
  }
  state.counters["listed"] = static_cast<double>(found);
  state.SetLabel(std::to_string(n) + " records, " + std::to_string(missed) + " missed");
  std::filesystem::remove_all(dir);
}
void sizes(benchmark::internal::Benchmark* b) {
  for (const long n : zp::bench::record_counts({100'000, 1'000'000}))
    for (const long missed : {0L, 1000L}) b->Args({n, missed});
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_MissedScan)->Apply(sizes);

}  // namespace
