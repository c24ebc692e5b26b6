// The browse screen's commands on a pager table of 100,000 and of 1,000,000
// records, each beside its baseline in the same run:
// - " Locate " as the operator runs it (the window, the typed text, the
//   search in name order one record at a time, the bottom row), for a text
//   found only in the last record by name and for one found nowhere, beside
//   `LC_ALL=C grep -F -c` of the same text over the same records written one
//   per line (goal: within 3x);
// - " FF ": one whole pass of the browse screen (the record read again and
//   drawn into the cell buffer, the command bar, the step to the next record
//   in name order), beside the engine's bare indexed step (goal: under 1 ms a
//   pass).
// The clock does not sleep, so animations and tones take no time.
// ZUL_BENCH_N gives other sizes and ZUL_BENCH_SMALL=1 runs on 2,000 records
// (bench_sizes.h); the full sizes need about 1 GB
// of temporary disk for the largest table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "idle_rig.h"
#include "platform/devices.h"
#include "platform/posix/printer_posix.h"
#include "platform/serial.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "screens/browse.h"
#include "screens/locate.h"
#include "shell/startup.h"
#include "state/context.h"
#include "store/pager_fields.h"
#include "store/pager_open.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInLastOnly = "ONLY IN THE LAST";
constexpr const char* kNowhere = "NOBODY HAS THIS";

class TypedKeys : public zp::KeySource {
 public:
  void type(const std::string& text) {
    for (unsigned char c : text) keys_.push_back(c);
    keys_.push_back(13);
  }
  int read_key(int) override {
    if (keys_.empty()) return 27;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int poll_key() override { return read_key(0); }
  void hold_one() override {}  // the keys stand for keys typed one after another
  void clear() override {}

 private:
  std::deque<int> keys_;
};

std::string random_name(std::mt19937& rng) {
  static const char* first[] = {"JOHN", "MARY", "ALI", "CHEN", "OLGA", "PIET", "ANA", "RAJ"};
  static const char* last[] = {"SMITH", "NGUYEN", "MUELLER", "ROSSI", "KOWALSKI", "SILVA", "OKAFOR"};
  return std::string(last[rng() % 7]) + ", " + first[rng() % 8] + " " + std::to_string(rng() % 100000);
}

// A program directory with the pager table of n records and its index,
// and the same records as lines of text; made once per size.
struct Fixture {
  std::string dir, lines;
};

void put_text(const zp::DbfTable& t, std::string& image, const std::string& field,
              const std::string& value) {
  const zp::FieldInfo& f = t.fields()[static_cast<std::size_t>(t.field_index(field))];
  image.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width),
                zp::pad_right(value, static_cast<std::size_t>(f.width)));
}

const Fixture& fixture(long n) {
  static std::map<long, Fixture> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  Fixture f;
  f.dir = (fs::temp_directory_path() /
           ("zullocate." + std::to_string(::getpid()) + "." + std::to_string(n)))
              .string();
  fs::create_directories(f.dir);
  const std::string table = f.dir + "/" + zp::kPagerTable;
  f.lines = f.dir + "/RECORDS.TXT";
  zp::DbfTable t;
  zp::TableOptions o;
  o.mode = zp::OpenMode::Exclusive;
  if (!zp::DbfTable::create(table, zp::pager_fields(), nullptr, true).ok() ||
      !t.open(table, o).ok())
    std::abort();
  std::mt19937 rng(42);
  std::ofstream lines(f.lines, std::ios::binary);
  for (long i = 0; i < n; ++i) {
    std::string image = t.blank_image();
    // The last by name stands in the middle of the file.
    put_text(t, image, "NAME", i == n / 2 ? "ZZZZ, LAST" : random_name(rng));
    put_text(t, image, "FROM", "ACME PAGING");
    put_text(t, image, "CITY", "SPRINGFIELD");
    put_text(t, image, "HOMEPHONE1", "(217) 555-" + std::to_string(1000 + i % 9000));
    put_text(t, image, "SENDNAME9", i == n / 2 ? kInLastOnly : "DISPATCH");
    for (const zp::FieldInfo& fi : t.fields())
      if (fi.type == 'N') image[static_cast<std::size_t>(fi.offset)] = '0';
    std::uint32_t r = 0;
    if (!t.append(image, r).ok()) std::abort();
    lines << image.substr(1) << '\n';
  }
  if (!zp::NtxIndex::build(f.dir + "/" + zp::kPagerIndex, zp::kPagerKey, t).ok()) std::abort();
  return made.emplace(n, f).first->second;
}

// A station on the fixture's directory with the pager table open, its
// keyboard given, its clock passing every pause at once.
struct BenchStation {
  BenchStation(const Fixture& f, zp::KeySource& keys)
      : dir(f.dir), rt(con, keys, clock, speaker), ctx(rt, ports, printer, zp::DeviceMap(), dir) {
    zp::fix_run_time_settings(rt);
    open = zp::open_pager_table(ctx) == zp::PagerOpen::Ready;
  }
  ~BenchStation() { ctx.close_tables(); }
  std::string dir;
  zp::bench::NullDisplay display;
  zp::bench::Silent speaker;
  zp::bench::NoWaitClock clock;
  zp::Console con{display};
  zp::Runtime rt;
  zp::bench::NoPorts ports;
  zp::PosixPrinter printer;
  zp::Context ctx;
  bool open = false;
};

// Locate run again and again from the first record, on one open table.
void measure_locate(benchmark::State& state, const char* text) {
  TypedKeys keys;
  BenchStation s(fixture(state.range(0)), keys);
  if (!s.open) {
    state.SkipWithError("the pager table did not open");
    return;
  }
  zp::WorkArea& area = s.ctx.areas.current();
  for (auto _ : state) {
    state.PauseTiming();
    area.go_top();
    keys.type(text);
    state.ResumeTiming();
    zp::locate_record(s.ctx);
    benchmark::DoNotOptimize(area.recno());
  }
}

// The count goes to a file: with its output on /dev/null, grep stops at the
// first match.
void grep_count(benchmark::State& state, const char* text) {
  const Fixture& f = fixture(state.range(0));
  const std::string cmd =
      "LC_ALL=C grep -F -c '" + std::string(text) + "' " + f.lines + " >" + f.lines + ".count; true";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) std::abort();
}

void BM_LocateInLastByName(benchmark::State& state) { measure_locate(state, kInLastOnly); }
void BM_LocateInLastByNameGrepBaseline(benchmark::State& state) { grep_count(state, kInLastOnly); }
void BM_LocateNowhere(benchmark::State& state) { measure_locate(state, kNowhere); }
void BM_LocateNowhereGrepBaseline(benchmark::State& state) { grep_count(state, kNowhere); }

void sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100000, 1000000});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LocateInLastByName)->Apply(sizes);
BENCHMARK(BM_LocateInLastByNameGrepBaseline)->Apply(sizes);
BENCHMARK(BM_LocateNowhere)->Apply(sizes);
BENCHMARK(BM_LocateNowhereGrepBaseline)->Apply(sizes);

// The operator presses F (" FF ") at every bar.
class AlwaysForward : public zp::KeySource {
 public:
  int read_key(int) override { return 'F'; }
  int poll_key() override { return 0; }
  void hold_one() override {}
  void clear() override {}
};

void BM_BrowseForwardPass(benchmark::State& state) {
  AlwaysForward keys;
  BenchStation s(fixture(state.range(0)), keys);
  if (!s.open) {
    state.SkipWithError("the pager table did not open");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(zp::browse_pass(s.ctx));
}

void BM_BrowseForwardStepBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea area;
  if (!area.use(f.dir + "/" + zp::kPagerTable, zp::OpenMode::Shared).ok() ||
      !area.set_index({f.dir + "/" + zp::kPagerIndex}).ok() || !area.go_top().ok()) {
    state.SkipWithError("the pager table did not open");
    return;
  }
  for (auto _ : state) {
    if (!area.skip().ok()) std::abort();
    if (area.eof()) area.go_top();
    benchmark::DoNotOptimize(area.recno());
  }
}

void step_sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100000, 1000000});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_BrowseForwardPass)->Apply(step_sizes);
BENCHMARK(BM_BrowseForwardStepBaseline)->Apply(step_sizes);

// Removes the fixtures when the run ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("zullocate." + std::to_string(::getpid()) + ".", 0) == 0)
        fs::remove_all(e.path(), ec);
  }
} cleanup;

}  // namespace
