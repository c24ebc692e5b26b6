// The dial journal screen on journals of 100,000 and 1,000,000 rows:
// - opening the screen and drawing its first page (Alt-J, then Esc), which
//   reads the count and fifteen rows whatever the size (goal: under 20 ms,
//   flat with size);
// - a locate found nowhere, every row read toward the oldest and once
//   round, beside `LC_ALL=C grep -F -c` of the same text over the same rows
//   written one per line (goal: within 3x);
// and the journal report of 10,000 rows to LPT1 mapped to a file.
// ZUL_BENCH_N gives other sizes and ZUL_BENCH_SMALL=1 runs on 2,000 rows
// (bench_sizes.h); the largest journal takes about 300 MB of temporary disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench_sizes.h"
#include "bench_station.h"
#include "idle_rig.h"
#include "journal/dial_journal.h"
#include "options/journal_report.h"
#include "options/journal_screen.h"
#include "platform/files.h"
#include "runtime/xbase/dbf_table.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNowhere = "NOBODY HAS THIS";

// Keys typed one after another; Esc once they run out.
class TypedKeys : public zp::KeySource {
 public:
  void push(const std::string& keys) {
    for (unsigned char c : keys) keys_.push_back(c);
  }
  int read_key(int) override {
    if (keys_.empty()) return 27;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  int poll_key() override { return read_key(0); }
  void hold_one() override {}
  void clear() override {}

 private:
  std::deque<int> keys_;
};

struct Fixture {
  std::string dir, lines;
};

void put(const zp::DbfTable& t, std::string& image, const std::string& field, const std::string& value) {
  const zp::FieldInfo& f = t.fields()[static_cast<std::size_t>(t.field_index(field))];
  const auto w = static_cast<std::size_t>(f.width);
  image.replace(static_cast<std::size_t>(f.offset), w, zp::pad_right(value.substr(0, w), w));
}

// A program directory with a journal of n rows of one day, the report's
// form, and the rows as lines of text; made once per size.
const Fixture& fixture(long n) {
  static std::map<long, Fixture> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  Fixture f;
  f.dir = (fs::temp_directory_path() / ("zuljournal." + std::to_string(::getpid()) + "." + std::to_string(n)))
              .string();
  fs::create_directories(f.dir);
  const std::string table = f.dir + "/" + zp::kJournalTable;
  f.lines = f.dir + "/ROWS.TXT";
  if (!zp::create_journal_table(table).ok()) std::abort();
  if (!zp::copy_file(std::string(ZUL_STATION_DIR) + "/" + zp::kJournalForm, f.dir + "/" + zp::kJournalForm).ok)
    std::abort();
  zp::DbfTable t;
  zp::TableOptions o;
  o.mode = zp::OpenMode::Exclusive;
  if (!t.open(table, o).ok()) std::abort();
  std::ofstream lines(f.lines, std::ios::binary);
  std::string batch;
  const char* results[] = {"SENT", "BUSY", "SENT", "OK", "NO ANSWER"};
  for (long i = 0; i < n; ++i) {
    std::string image = t.blank_image();
    put(t, image, "DIALDATE", "20261222");
    put(t, image, "DIALTIME", "09:00:00");
    put(t, image, "STATION", "desk" + std::to_string(i % 8) + "/pts/" + std::to_string(i % 5));
    put(t, image, "KIND", "ENTRY");
    put(t, image, "NAME", "SMITH, JOHN " + std::to_string(i));
    put(t, image, "ENTRY", " 1");
    put(t, image, "BEEP_PHONE", "(217) 555-" + std::to_string(1000 + i % 9000));
    put(t, image, "DIALCMD", "ATDT(217) 555-" + std::to_string(1000 + i % 9000) + ",,,,123#");
    put(t, image, "RESULT", results[i % 5]);
    put(t, image, "RETRY", "0");
    put(t, image, "NOTE", "call 1 of 1");
    batch += image;
    lines << image.substr(1) << '\n';
    if (batch.size() > (1 << 20) || i + 1 == n) {
      std::uint32_t first = 0;
      if (!t.append_many(batch, first).ok()) std::abort();
      batch.clear();
    }
  }
  return made.emplace(n, f).first->second;
}

struct Station {
  explicit Station(const Fixture& f, zp::KeySource& keys)
      : s(display, keys, clock, zp::DeviceMap::parse("LPT1=" + f.dir + "/printer.out\n"), f.dir) {}
  zp::bench::NullDisplay display;
  zp::bench::NoWaitClock clock;
  zp::bench::BenchStation s;
};

void BM_JournalOpenFirstPage(benchmark::State& state) {
  TypedKeys keys;
  Station st(fixture(state.range(0)), keys);
  for (auto _ : state) zp::journal_screen(st.s.ctx);  // Esc at once
}

void BM_JournalLocateNowhere(benchmark::State& state) {
  TypedKeys keys;
  Station st(fixture(state.range(0)), keys);
  for (auto _ : state) {
    state.PauseTiming();
    keys.push(std::string("L") + kNowhere + "\r");
    state.ResumeTiming();
    zp::journal_screen(st.s.ctx);
  }
}

// The count goes to a file: with its output on /dev/null, grep stops at the
// first match.
void BM_JournalLocateNowhereGrepBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  const std::string cmd =
      "LC_ALL=C grep -F -c '" + std::string(kNowhere) + "' " + f.lines + " >" + f.lines + ".count; true";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) std::abort();
}

// P, the two dates kept, All dials, OK at the printer window, then Esc.
void BM_JournalReportToFile(benchmark::State& state) {
  TypedKeys keys;
  const Fixture& f = fixture(state.range(0));
  Station st(f, keys);
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove(f.dir + "/printer.out", ec);
    keys.push("P\r\r\r\r");
    state.ResumeTiming();
    zp::journal_screen(st.s.ctx);
  }
  if (!fs::exists(f.dir + "/printer.out") || fs::file_size(f.dir + "/printer.out") < 80 * 1000)
    state.SkipWithError("the report did not reach the file");
}

void sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100000, 1000000});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_JournalOpenFirstPage)->Apply(sizes);
BENCHMARK(BM_JournalLocateNowhere)->Apply(sizes);
BENCHMARK(BM_JournalLocateNowhereGrepBaseline)->Apply(sizes);
BENCHMARK(BM_JournalReportToFile)->Apply([](benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {10000});
  b->Unit(benchmark::kMillisecond);
});

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("zuljournal." + std::to_string(::getpid()) + ".", 0) == 0)
        fs::remove_all(e.path(), ec);
  }
} cleanup;

}  // namespace
