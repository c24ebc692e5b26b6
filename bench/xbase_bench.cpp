// Benchmarks of the data engine on a pager-like table (a C40 NAME, ~990-byte
// records), each next to its baseline measured in the same run: the full
// substring scan against `LC_ALL=C grep -F -c` over the same file, the index
// build against `LC_ALL=C sort` of the same keys; also appends with the index
// open, a walk in index order, seeks and a pack. Peak memory (ru_maxrss) is
// reported as a counter. ZUL_BENCH_SMALL=1 runs them on 2,000 records.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "runtime/xbase/work_area.h"

namespace {

namespace fs = std::filesystem;

bool small_run() { return std::getenv("ZUL_BENCH_SMALL") != nullptr; }
long table_size() { return small_run() ? 2000 : 100000; }

double peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// 97 fields, 989 bytes: NAME C40 first, as in the pager table.
std::vector<zp::FieldDef> pager_like() {
  std::vector<zp::FieldDef> f = {{"NAME", 'C', 40, 0}, {"FROM", 'C', 40, 0}, {"BEEP_PHONE", 'C', 22, 0}};
  int width = 102;
  for (int i = 0; f.size() < 96; ++i) {
    f.push_back({"F" + std::to_string(i), (i % 3 == 0) ? 'N' : 'C', (i % 3 == 0) ? 1 : 12, 0});
    width += f.back().width;
  }
  f.push_back({"LAST", 'C', 989 - width, 0});
  return f;
}

std::string random_name(std::mt19937& rng) {
  static const char* first[] = {"JOHN", "MARY", "ALI", "CHEN", "OLGA", "PIET", "ANA", "RAJ"};
  static const char* last[] = {"SMITH", "NGUYEN", "MUELLER", "ROSSI", "KOWALSKI", "SILVA", "OKAFOR"};
  return std::string(last[rng() % 7]) + ", " + first[rng() % 8] + " " + std::to_string(rng() % 100000);
}

// The directory with the table of n records, its index and its keys as
// text, made once per size for the whole run.
struct Fixture {
  std::string dir, table, index, keys;
};

const Fixture& fixture(long n) {
  static std::map<long, Fixture> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  Fixture f;
  f.dir = (fs::temp_directory_path() / ("zulbench." + std::to_string(::getpid()) + "." + std::to_string(n))).string();
  fs::create_directories(f.dir);
  f.table = f.dir + "/ZULPAGER.NGA";
  f.index = f.dir + "/ZULPAGER.SRT";
  f.keys = f.dir + "/KEYS.TXT";
  zp::DbfTable t;
  zp::TableOptions o;
  o.mode = zp::OpenMode::Exclusive;
  if (!zp::DbfTable::create(f.table, pager_like(), nullptr, true).ok() || !t.open(f.table, o).ok() ||
      t.record_length() != 990)
    std::abort();
  std::mt19937 rng(42);
  std::ofstream keys(f.keys, std::ios::binary);
  for (long i = 0; i < n; ++i) {
    std::string image = t.blank_image();
    const std::string name = zp::pad_right(random_name(rng), 40);
    image.replace(1, 40, name);
    image.replace(41, 12, "ACME PAGING ");
    std::uint32_t r = 0;
    t.append(image, r);
    keys << name << '\n';
  }
  if (!zp::NtxIndex::build(f.index, "name", t).ok()) std::abort();
  return made.emplace(n, f).first->second;
}

void run_shell(const std::string& cmd) {
  if (std::system(cmd.c_str()) != 0) std::abort();
}

void BM_SubstringScan(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  for (auto _ : state) {
    a.locate_text("NOBODY HAS THIS");
    benchmark::DoNotOptimize(a.found());
  }
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_SubstringScan)->Arg(table_size())->Unit(benchmark::kMillisecond);

void BM_SubstringScanGrepBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) run_shell("LC_ALL=C grep -F -c 'NOBODY HAS THIS' " + f.table + " >/dev/null; true");
}
BENCHMARK(BM_SubstringScanGrepBaseline)->Arg(table_size())->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::DbfTable t;
  zp::TableOptions o;
  o.mode = zp::OpenMode::Exclusive;
  t.open(f.table, o);
  const std::string out = f.dir + "/BUILD.NTX";
  for (auto _ : state) zp::NtxIndex::build(out, "name", t);
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_IndexBuild)->Arg(table_size())->Unit(benchmark::kMillisecond);

void BM_IndexBuildSortBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) run_shell("LC_ALL=C sort " + f.keys + " -o " + f.dir + "/SORTED.TXT");
}
BENCHMARK(BM_IndexBuildSortBaseline)->Arg(table_size())->Unit(benchmark::kMillisecond);

void BM_AppendWithIndexOpen(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  const std::string table = f.dir + "/APPEND.NGA", index = f.dir + "/APPEND.SRT";
  fs::copy_file(f.table, table, fs::copy_options::overwrite_existing);
  fs::copy_file(f.index, index, fs::copy_options::overwrite_existing);
  zp::WorkArea a;
  a.use(table, zp::OpenMode::Shared);
  a.set_index({index});
  std::mt19937 rng(7);
  for (auto _ : state) a.append_record({{"NAME", zp::Value::text(random_name(rng))}});
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_AppendWithIndexOpen)->Arg(table_size())->Unit(benchmark::kMicrosecond);

void BM_WalkInIndexOrder(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  a.set_index({f.index});
  for (auto _ : state) {
    long n = 0;
    for (a.go_top(); !a.eof(); a.skip()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_WalkInIndexOrder)->Arg(table_size())->Unit(benchmark::kMillisecond);

void BM_Seek(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  a.set_index({f.index});
  std::mt19937 rng(42);
  for (auto _ : state) {
    a.seek(random_name(rng));
    benchmark::DoNotOptimize(a.found());
  }
}
BENCHMARK(BM_Seek)->Arg(table_size())->Unit(benchmark::kMicrosecond);

void BM_Pack(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  const std::string table = f.dir + "/PACK.NGA", index = f.dir + "/PACK.SRT";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(f.table, table, fs::copy_options::overwrite_existing);
    fs::copy_file(f.index, index, fs::copy_options::overwrite_existing);
    zp::WorkArea a;
    a.use(table, zp::OpenMode::Exclusive);
    a.set_index({index});
    for (std::uint32_t r = 1; r <= a.reccount(); r += 10) {
      a.go_to(r);
      a.delete_record();
    }
    state.ResumeTiming();
    a.pack();
  }
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_Pack)->Arg(table_size())->Iterations(small_run() ? 1 : 3)->Unit(benchmark::kMillisecond);

// Removes the fixtures when the run ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("zulbench." + std::to_string(::getpid()) + ".", 0) == 0)
        fs::remove_all(e.path(), ec);
  }
} cleanup;

}  // namespace
