// One dial's journal row as a station writes it: the journal opened, the
// row appended as "DIALING" (a log row), its result written and synced, the
// table closed; beside python3-dbf (the Debian package, run by
// /usr/bin/python3) opening a journal of the same structure, appending the
// same row and closing it, timed by the script itself per row.
//
// Sizes: the journal holds ZUL_BENCH_N rows before the run (default 1,000
// and 100,000: the append does not grow with them); ZUL_BENCH_SMALL=1, which
// CI uses, runs 2,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_sizes.h"
#include "bench_station.h"
#include "journal/dial_journal.h"
#include "platform/db_file.h"
#include "runtime/xbase/work_area.h"

namespace {

namespace fs = std::filesystem;
using zp::bench::record_counts;
using zp::bench::small_run;

class NoKeys : public zp::KeySource {
 public:
  int read_key(int) override { return 0; }
  int poll_key() override { return 0; }
  int poll_key_until(std::int64_t) override { return 0; }
  void hold_one() override {}
  void clear() override {}
};

struct JournalDir {
  std::string path;
  JournalDir() {
    char tmpl[] = "/tmp/zuljournal.XXXXXX";
    path = ::mkdtemp(tmpl) ? tmpl : "/tmp";
  }
  ~JournalDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

zp::JournalRow bench_row() {
  zp::JournalRow row;
  row.station = "desk1/pts/3";
  row.kind = "PAGE";
  row.name = "SMITH, JOHN";
  row.entry = 3;
  row.beep_phone = "555-0101";
  row.dial_cmd = "ATDT555-0101,,,,5551234#";
  row.note = "";
  return row;
}

// A journal of `rows` rows at `path`, written in one batch.
void fill(const std::string& path, long rows) {
  zp::create_journal_table(path);
  zp::WorkArea a;
  a.use(path, zp::OpenMode::Exclusive);
  zp::RecordBatch batch(a);
  for (long i = 0; i < rows; ++i) {
    batch.add_blank();
    batch.set(a.field_index("KIND"), zp::Value::text("PAGE"));
    batch.set(a.field_index("RESULT"), zp::Value::text("SENT"));
    if (batch.size() == 1000 || i + 1 == rows) {
      a.append_records(batch);
      batch.clear();
    }
  }
  a.close();
}

void each_size(benchmark::internal::Benchmark* b) {
  for (long n : record_counts({1000, 100000})) b->Arg(n);
}

// With state.range(1) 0 the syncs are off, as python3-dbf never syncs: the
// same work without the wait for the disk.
void BM_JournalDial(benchmark::State& state) {
  zp::set_db_syncs(state.range(1) != 0);
  JournalDir dir;
  fill(dir.path + "/" + zp::kJournalTable, state.range(0));
  zp::bench::NullDisplay display;
  NoKeys keys;
  zp::bench::NoWaitClock clock;
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir.path);
  station.ctx.st.mo.MOJRNMAX = 0;
  for (auto _ : state) {
    zp::JournalDial dial(station.ctx, bench_row());
    dial.finish("SENT", "");
  }
  if (!station.ctx.journal_backlog.empty()) state.SkipWithError("the journal refused the rows");
  state.SetItemsProcessed(state.iterations());
  zp::set_db_syncs(true);
}
void each_size_synced_or_not(benchmark::internal::Benchmark* b) {
  for (long n : record_counts({1000, 100000}))
    for (long synced : {1, 0}) b->Args({n, synced});
}
BENCHMARK(BM_JournalDial)->Apply(each_size_synced_or_not)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Opens the journal, appends the row, closes, each time; prints the seconds
// per row.
constexpr const char* kPythonJournalAppends = R"(import sys, time, datetime
import dbf
path, count = sys.argv[1], int(sys.argv[2])
row = {'dialdate': datetime.date(2026, 12, 22), 'dialtime': '10:00:00', 'station': 'desk1/pts/3',
       'kind': 'PAGE', 'name': 'SMITH, JOHN', 'entry': 3, 'beep_phone': '555-0101',
       'dialcmd': 'ATDT555-0101,,,,5551234#', 'result': 'SENT', 'retry': 0}
start = time.perf_counter()
for _ in range(count):
    table = dbf.Table(path)
    table.open(dbf.READ_WRITE)
    table.append(row)
    table.close()
print((time.perf_counter() - start) / count)
)";

constexpr const char* kSystemPython = "/usr/bin/python3";

std::string output_of(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  return ::pclose(p) == 0 ? out : std::string();
}

void BM_JournalPythonDbfBaseline(benchmark::State& state) {
  if (output_of(std::string(kSystemPython) + " -c 'import dbf; print(1)' 2>/dev/null") != "1\n") {
    state.SkipWithError("python3-dbf is not importable by /usr/bin/python3 (Debian package python3-dbf): no baseline");
    return;
  }
  JournalDir dir;
  const std::string table = dir.path + "/PYJOURN.DBF", script = dir.path + "/journal_baseline.py";
  fill(table, state.range(0));
  std::ofstream(script) << kPythonJournalAppends;
  const long rows = small_run() ? 50 : 500;
  const std::string cmd =
      std::string(kSystemPython) + " '" + script + "' '" + table + "' " + std::to_string(rows) + " 2>/dev/null";
  for (auto _ : state) {
    const std::string seconds = output_of(cmd);
    if (seconds.empty()) {
      state.SkipWithError("the python3-dbf append script failed");
      break;
    }
    state.SetIterationTime(std::atof(seconds.c_str()));
  }
  state.counters["rows_per_run"] = static_cast<double>(rows);
}
// An iteration's time is one row's, so each iteration runs the script once.
BENCHMARK(BM_JournalPythonDbfBaseline)
    ->Apply(each_size)
    ->UseManualTime()
    ->Iterations(small_run() ? 1 : 3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
