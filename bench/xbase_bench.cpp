// Benchmarks of the data engine on a table of the pager structure (97
// fields, a C40 NAME, 990-byte records), each next to its baseline measured
// in the same run: the full substring scan against `LC_ALL=C grep -F -c` over
// the same records written one per line; the index build against
// `LC_ALL=C sort --parallel=1` and plain `sort` of the same keys; the pack
// against copying the live records with `dd conv=fsync` and sorting their
// keys with `sort --parallel=1`; the appends with the index open (one by one,
// and in batches as the delimited import makes them) against python3-dbf
// appending to a table of the same structure without an index, and beside
// the system calls an append must make at the least; the appends and a key
// change with their syncs beside the same with the syncs off; opening the
// table with its index beside opening the two files. Also walks in
// index order (in batches, and step by step as a screen does) beside the
// bare reads of the same records in the same order, and seeks. Each
// benchmark closes its files before its peak is measured, so the process
// that measures it can open them.
//
// Sizes: ZUL_BENCH_N (one size or a comma list, default 100000) gives the
// record counts; ZUL_BENCH_SMALL=1, which CI uses, wins and runs 2,000.
// items_per_second shows the growth from one size to the next.
//
// Counters: calls_per_rec and lock_calls_per_rec are the system calls made
// through the engine's file and lock seams per record, faults_per_rec the
// page faults of the process per record (of the files' windows in memory,
// mostly); peak_MB is the peak memory of the benchmark run alone in a
// process of its own (the binary runs itself again with only that
// benchmark), and of the baseline's processes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_sizes.h"
#include "platform/db_file.h"
#include "platform/lock_manager.h"
#include "runtime/xbase/work_area.h"
#include "store/pager_fields.h"

namespace {

namespace fs = std::filesystem;

using zp::bench::small_run;

// The engine's sizes: 100,000 records unless ZUL_BENCH_N names others.
void each_size(benchmark::internal::Benchmark* b) { zp::bench::each_record_count(b, {100000}); }

// Set in the process that runs one benchmark alone to measure its peak.
const char* peak_out() { return std::getenv("ZUL_BENCH_PEAK_OUT"); }

std::string self_exe() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The prefix of the fixture directories: this process's, or the one of the
// process that started this one to measure a peak.
std::string fixture_root() {
  if (const char* r = std::getenv("ZUL_BENCH_FIXTURE_ROOT")) return r;
  return (fs::temp_directory_path() / ("zulbench." + std::to_string(::getpid()))).string();
}

std::string random_name(std::mt19937& rng) {
  static const char* first[] = {"JOHN", "MARY", "ALI", "CHEN", "OLGA", "PIET", "ANA", "RAJ"};
  static const char* last[] = {"SMITH", "NGUYEN", "MUELLER", "ROSSI", "KOWALSKI", "SILVA", "OKAFOR"};
  return std::string(last[rng() % 7]) + ", " + first[rng() % 8] + " " + std::to_string(rng() % 100000);
}

// The pack benchmarks delete every tenth record.
bool packed_away(long i) { return i % 10 == 0; }

// The directory with the table of n records, its index, its keys as text,
// the keys of the records a pack keeps, and the records one per line, made
// once per size for the whole run.
struct Fixture {
  std::string dir, table, index, keys, live_keys, lines;
  long records = 0;
  std::uint64_t live_bytes = 0;
};

const Fixture& fixture(long n) {
  static std::map<long, Fixture> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  Fixture f;
  f.records = n;
  f.dir = fixture_root() + "." + std::to_string(n);
  f.table = f.dir + "/ZULPAGER.NGA";
  f.index = f.dir + "/ZULPAGER.SRT";
  f.keys = f.dir + "/KEYS.TXT";
  f.live_keys = f.dir + "/LIVEKEYS.TXT";
  f.lines = f.dir + "/LINES.TXT";
  // Made by the process that started this one: only looked at.
  const bool exists = fs::exists(f.index);
  zp::DbfTable t;
  zp::TableOptions o;
  o.mode = exists ? zp::OpenMode::Shared : zp::OpenMode::Exclusive;
  o.read_only = exists;
  if (!exists) {
    fs::create_directories(f.dir);
    if (!zp::DbfTable::create(f.table, zp::pager_fields(), nullptr, true).ok()) std::abort();
  }
  if (!t.open(f.table, o).ok() || t.record_length() != 990) std::abort();
  f.live_bytes = t.header_length() + 1;
  std::mt19937 rng(42);
  std::ofstream keys, live, lines;
  if (!exists) {
    keys.open(f.keys, std::ios::binary);
    live.open(f.live_keys, std::ios::binary);
    lines.open(f.lines, std::ios::binary);
  }
  for (long i = 0; i < n; ++i) {
    if (!packed_away(i + 1)) f.live_bytes += t.record_length();
    if (exists) continue;
    std::string image = t.blank_image();
    const std::string name = zp::pad_right(random_name(rng), 40);
    image.replace(1, 40, name);
    image.replace(41, 12, "ACME PAGING ");
    std::uint32_t r = 0;
    t.append(image, r);
    keys << name << '\n';
    if (!packed_away(i + 1)) live << name << '\n';
    lines << image << '\n';
  }
  if (!exists && !zp::NtxIndex::build(f.index, "name", t).ok()) std::abort();
  return made.emplace(n, f).first->second;
}

std::uint64_t lock_calls() { return zp::db_lock_calls(); }
std::uint64_t all_calls() { return zp::db_file_calls() + zp::db_lock_calls(); }

// System calls at the seams and items, per record of the state's size.
class Tally {
 public:
  explicit Tally(benchmark::State& s) : s_(s), calls_(all_calls()), locks_(lock_calls()), faults_(page_faults()) {}
  void finish(long records_per_iteration, const std::string& name) {
    const double records = static_cast<double>(records_per_iteration) * static_cast<double>(s_.iterations());
    s_.SetItemsProcessed(static_cast<std::int64_t>(records));
    s_.counters["calls_per_rec"] = static_cast<double>(all_calls() - calls_) / records;
    s_.counters["lock_calls_per_rec"] = static_cast<double>(lock_calls() - locks_) / records;
    s_.counters["faults_per_rec"] = static_cast<double>(page_faults() - faults_) / records;
    report_peak(name);
  }

 private:
  void report_peak(const std::string& name) {
    if (const char* out = peak_out()) {
      rusage u{};
      getrusage(RUSAGE_SELF, &u);
      std::ofstream(out) << u.ru_maxrss;
      return;
    }
    // Run this benchmark alone, once, in a process of its own (once per
    // benchmark and size, whatever the number of runs).
    static std::map<std::string, double> measured;
    const std::string key = name + "/" + std::to_string(s_.range(0));
    if (auto m = measured.find(key); m != measured.end()) {
      s_.counters["peak_MB"] = m->second;
      return;
    }
    const std::string file = fixture_root() + ".peak";
    const std::string cmd = "ZUL_BENCH_PEAK_OUT=" + file + " ZUL_BENCH_FIXTURE_ROOT=" + fixture_root() + " '" +
                            self_exe() + "' --benchmark_filter='^" + name + "/" + std::to_string(s_.range(0)) +
                            "(/iterations:[0-9]+)?(/real_time)?$' --benchmark_min_time=0 >/dev/null 2>&1";
    long kb = 0;
    if (std::system(cmd.c_str()) == 0) std::ifstream(file) >> kb;
    fs::remove(file);
    s_.counters["peak_MB"] = measured[key] = static_cast<double>(kb) / 1024.0;
  }

  // Page faults of the process: the files seen through windows in memory
  // fault a page in on its first touch instead of making a system call.
  static std::uint64_t page_faults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<std::uint64_t>(u.ru_minflt + u.ru_majflt);
  }

  benchmark::State& s_;
  std::uint64_t calls_, locks_, faults_;
};

// Runs a shell command; gives the peak memory of its processes in MB. The
// command runs under /usr/bin/time, a small process: a process forked from
// this one would carry this one's memory into its own peak.
double run_shell(const std::string& cmd) {
  const std::string report = fixture_root() + ".rss";
  const bool timed = ::access("/usr/bin/time", X_OK) == 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (timed)
      ::execl("/usr/bin/time", "time", "-f", "%M", "-o", report.c_str(), "/bin/sh", "-c", cmd.c_str(),
              static_cast<char*>(nullptr));
    else
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage u{};
  ::wait4(pid, &status, 0, &u);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::abort();  // grep gives 1 for no match
  long kb = u.ru_maxrss;
  if (timed) {
    // The last line; a line about the exit status may come first.
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) kb = std::atol(line.c_str());
  }
  return static_cast<double>(kb) / 1024.0;
}

void baseline(benchmark::State& state, const std::string& cmd) {
  if (peak_out()) return;
  double peak = 0;
  for (auto _ : state) peak = std::max(peak, run_shell(cmd));
  state.SetItemsProcessed(state.range(0) * static_cast<std::int64_t>(state.iterations()));
  state.counters["peak_MB"] = peak;
}

void BM_SubstringScan(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  Tally tally(state);
  for (auto _ : state) {
    a.locate_text("NOBODY HAS THIS");
    benchmark::DoNotOptimize(a.found());
  }
  tally.finish(f.records, "BM_SubstringScan");
}
BENCHMARK(BM_SubstringScan)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SubstringScanGrepBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  // The count goes to a file: with its output on /dev/null, grep stops at
  // the first match.
  baseline(state, "LC_ALL=C exec grep -F -c 'NOBODY HAS THIS' " + f.lines + " >" + f.lines + ".count");
}
BENCHMARK(BM_SubstringScanGrepBaseline)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::DbfTable t;
  zp::TableOptions o;
  o.mode = zp::OpenMode::Exclusive;
  t.open(f.table, o);
  const std::string out = f.dir + "/BUILD.NTX";
  Tally tally(state);
  for (auto _ : state) zp::NtxIndex::build(out, "name", t);
  t.close();
  tally.finish(f.records, "BM_IndexBuild");
}
BENCHMARK(BM_IndexBuild)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IndexBuildSortBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  baseline(state, "LC_ALL=C exec sort --parallel=1 " + f.keys + " -o " + f.dir + "/SORTED.TXT");
}
BENCHMARK(BM_IndexBuildSortBaseline)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IndexBuildPlainSortBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  baseline(state, "LC_ALL=C exec sort " + f.keys + " -o " + f.dir + "/SORTED.TXT");
}
BENCHMARK(BM_IndexBuildPlainSortBaseline)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

// Copies a fixture file and waits until the copy is on disk, so that the
// system's writing back of it (a gigabyte at 1,000,000 records) does not
// run during the timed appends.
void copy_synced(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) std::abort();
  ::close(fd);
}

// A fresh copy of the fixture's table and index, for appends.
struct AppendingCopy {
  std::string table, index;
  explicit AppendingCopy(const Fixture& f) : table(f.dir + "/APPEND.NGA"), index(f.dir + "/APPEND.SRT") {
    copy_synced(f.table, table);
    copy_synced(f.index, index);
  }
};

// Opens a copy of the fixture's table and index, shared, for appends.
void use_appending_copy(const Fixture& f, zp::WorkArea& a) {
  const AppendingCopy copy(f);
  a.use(copy.table, zp::OpenMode::Shared);
  a.set_index({copy.index});
}

void BM_AppendWithIndexOpen(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  use_appending_copy(f, a);
  std::mt19937 rng(7);
  Tally tally(state);
  for (auto _ : state) a.append_record({{"NAME", zp::Value::text(random_name(rng))}});
  a.close();
  tally.finish(1, "BM_AppendWithIndexOpen");
}
BENCHMARK(BM_AppendWithIndexOpen)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same appends in batches of 1,000 records (WorkArea::append_records),
// as the delimited import makes them; sec_per_rec is the time per record.
void BM_AppendBatchWithIndexOpen(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  use_appending_copy(f, a);
  constexpr long kBatch = 1000;
  zp::RecordBatch batch(a);
  const int name = a.field_index("NAME");
  std::mt19937 rng(7);
  Tally tally(state);
  for (auto _ : state) {
    state.PauseTiming();
    batch.clear();
    for (long i = 0; i < kBatch; ++i) {
      batch.add_blank();
      batch.set(name, zp::Value::text(random_name(rng)));
    }
    state.ResumeTiming();
    a.append_records(batch);
  }
  a.close();
  tally.finish(kBatch, "BM_AppendBatchWithIndexOpen");
  state.counters["sec_per_rec"] =
      benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppendBatchWithIndexOpen)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

// The least an append with the index open must do, straight at the files
// with nothing else around it: the lock protocol's calls (the index update
// lock, the append lock, the size under it, the new record's lock, the
// release of the append lock and the old record lock together, the index's
// release), the record's write, and the read and the write of one index
// page at random, as an insert into a leaf that is not in memory makes them.
void BM_AppendCallFloor(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  std::size_t width = 0;
  {
    zp::DbfTable t;
    zp::TableOptions o;
    o.read_only = true;
    if (!t.open(f.table, o).ok()) std::abort();
    width = t.record_length();
  }
  const AppendingCopy copy(f);
  const int t = ::open(copy.table.c_str(), O_RDWR | O_CLOEXEC), x = ::open(copy.index.c_str(), O_RDWR | O_CLOEXEC);
  if (t < 0 || x < 0) std::abort();
  auto lock = [](int fd, short type, std::uint64_t start, std::uint64_t len) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = static_cast<off_t>(start);
    l.l_len = static_cast<off_t>(len);
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) std::abort();
  };
  const off_t index_pages = ::lseek(x, 0, SEEK_END) / zp::kNtxPageSize;
  std::vector<char> record(width, ' '), page(zp::kNtxPageSize);
  char eof = 0x1A;
  std::mt19937 rng(7);
  std::uint64_t recno = static_cast<std::uint64_t>(f.records);
  for (auto _ : state) {
    lock(x, F_WRLCK, zp::lock_offsets::kIndex, 1);
    lock(t, F_WRLCK, zp::lock_offsets::kAppend, 1);
    const off_t end = ::lseek(t, 0, SEEK_END);
    lock(t, F_WRLCK, zp::lock_offsets::kRecordBase + ++recno, 1);
    iovec parts[2] = {{record.data(), record.size()}, {&eof, 1}};
    if (::pwritev(t, parts, 2, end - 1) != static_cast<ssize_t>(width + 1)) std::abort();
    lock(t, F_UNLCK, zp::lock_offsets::kAppend, recno);
    const off_t at = (1 + static_cast<off_t>(rng() % static_cast<std::uint64_t>(index_pages - 1))) * zp::kNtxPageSize;
    const auto page_size = static_cast<ssize_t>(page.size());
    if (::pread(x, page.data(), page.size(), at) != page_size || ::pwrite(x, page.data(), page.size(), at) != page_size)
      std::abort();
    lock(x, F_UNLCK, zp::lock_offsets::kIndex, 1);
    lock(t, F_UNLCK, zp::lock_offsets::kRecordBase + recno, 1);
  }
  ::close(t);
  ::close(x);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_AppendCallFloor)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

// python3-dbf (the Debian package, run by /usr/bin/python3, not another
// python on the path) appending records of the pager structure to an empty
// table without an index: the script times its own appends and prints the
// seconds they took. The time shown is per record, beside the engine's
// append with the index open.
constexpr const char* kPythonDbfAppends = R"(import random, sys, time
import dbf
spec, path, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
table = dbf.Table(path, spec, dbf_type='db3')
table.open(dbf.READ_WRITE)
rng = random.Random(7)
first = ['JOHN', 'MARY', 'ALI', 'CHEN', 'OLGA', 'PIET', 'ANA', 'RAJ']
last = ['SMITH', 'NGUYEN', 'MUELLER', 'ROSSI', 'KOWALSKI', 'SILVA', 'OKAFOR']
names = ['%s, %s %d' % (rng.choice(last), rng.choice(first), rng.randrange(100000)) for _ in range(count)]
start = time.perf_counter()
for name in names:
    table.append({'name': name})
elapsed = time.perf_counter() - start
table.close()
print(elapsed)
)";

constexpr const char* kSystemPython = "/usr/bin/python3";

// The pager structure in python3-dbf's notation: "NAME C(40); DIALED1 N(1,0); WAKEDATE D".
std::string python_dbf_spec() {
  std::string spec;
  for (const zp::FieldDef& f : zp::pager_fields()) {
    if (!spec.empty()) spec += "; ";
    spec += f.name + ' ';
    switch (f.type) {
      case 'C': spec += "C(" + std::to_string(f.width) + ")"; break;
      case 'N': spec += "N(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")"; break;
      default: spec += f.type; break;  // D and L have no width
    }
  }
  return spec;
}

// Runs a command and gives what it printed; empty when it failed.
std::string output_of(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  return ::pclose(p) == 0 ? out : std::string();
}

void BM_AppendPythonDbfBaseline(benchmark::State& state) {
  if (peak_out()) return;
  const Fixture& f = fixture(state.range(0));
  if (output_of(std::string(kSystemPython) + " -c 'import dbf; print(1)' 2>/dev/null") != "1\n") {
    state.SkipWithError("python3-dbf is not importable by /usr/bin/python3 (Debian package python3-dbf): no baseline");
    return;
  }
  const std::string script = f.dir + "/append_baseline.py", table = f.dir + "/PYAPPEND.DBF";
  std::ofstream(script) << kPythonDbfAppends;
  const long records = small_run() ? 200 : 2000;
  const std::string cmd = std::string(kSystemPython) + " '" + script + "' '" + python_dbf_spec() + "' '" + table +
                          "' " + std::to_string(records) + " 2>/dev/null";
  for (auto _ : state) {
    fs::remove(table);
    const std::string seconds = output_of(cmd);
    if (seconds.empty()) {
      state.SkipWithError("the python3-dbf append script failed");
      break;
    }
    state.SetIterationTime(std::atof(seconds.c_str()) / static_cast<double>(records));
  }
  fs::remove(table);
  fs::remove(script);
  state.counters["records_per_run"] = static_cast<double>(records);
}
// The time of an iteration is that of one record, so the number of
// iterations is fixed: each one runs the script once.
BENCHMARK(BM_AppendPythonDbfBaseline)
    ->Apply(each_size)
    ->UseManualTime()
    ->Iterations(small_run() ? 1 : 3)
    ->Unit(benchmark::kMicrosecond);

// A routine's walk: batches of steps under one read lock.
void BM_WalkInIndexOrder(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  a.set_index({f.index});
  Tally tally(state);
  for (auto _ : state) {
    long n = 0;
    zp::BatchedWalk batch(a);
    for (a.go_top(); !a.eof(); a.skip()) ++n;
    benchmark::DoNotOptimize(n);
  }
  tally.finish(f.records, "BM_WalkInIndexOrder");
}
BENCHMARK(BM_WalkInIndexOrder)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

// A screen's steps: each one takes and releases the read lock.
void BM_WalkInIndexOrderStepByStep(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  a.set_index({f.index});
  Tally tally(state);
  for (auto _ : state) {
    long n = 0;
    for (a.go_top(); !a.eof(); a.skip()) ++n;
    benchmark::DoNotOptimize(n);
  }
  tally.finish(f.records, "BM_WalkInIndexOrderStepByStep");
}
BENCHMARK(BM_WalkInIndexOrderStepByStep)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

// The records of a fixture's table in the index's order: their numbers,
// read from the index beforehand, where they lie, and the table opened for
// reading.
struct RecordsInIndexOrder {
  std::vector<std::uint32_t> order;
  std::uint64_t header = 0, width = 0;
  int fd = -1;
  explicit RecordsInIndexOrder(const Fixture& f) {
    zp::DbfTable t;
    zp::TableOptions o;
    o.read_only = true;
    if (!t.open(f.table, o).ok()) std::abort();
    header = t.header_length();
    width = t.record_length();
    zp::NtxIndex ix;
    zp::NtxOptions io;
    io.read_only = true;
    if (!ix.open(f.index, io).ok()) std::abort();
    order.reserve(static_cast<std::size_t>(f.records));
    if (!ix.walk([&](std::string_view, std::uint32_t r) { order.push_back(r); }).ok()) std::abort();
    if ((fd = ::open(f.table.c_str(), O_RDONLY | O_CLOEXEC)) < 0) std::abort();
  }
  ~RecordsInIndexOrder() { ::close(fd); }
  std::uint64_t offset(std::uint32_t r) const { return header + (r - 1) * width; }
  void count(benchmark::State& state) const {
    state.SetItemsProcessed(static_cast<std::int64_t>(order.size()) * static_cast<std::int64_t>(state.iterations()));
  }
};

// The least a walk in index order by reads must do: one pread of each record,
// in the index's order, straight at the file, with nothing else around it.
// Shows how much of the walk is the kernel's lookup and copy of a random
// record.
void BM_WalkReadFloor(benchmark::State& state) {
  const RecordsInIndexOrder in(fixture(state.range(0)));
  std::vector<char> record(in.width);
  for (auto _ : state) {
    long sum = 0;
    for (std::uint32_t r : in.order) {
      if (::pread(in.fd, record.data(), in.width, static_cast<off_t>(in.offset(r))) !=
          static_cast<ssize_t>(in.width))
        std::abort();
      sum += record[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  in.count(state);
}
BENCHMARK(BM_WalkReadFloor)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same records in the same order copied out of a map of the whole
// table into memory: what a walk could do without a system call a record,
// if it kept the whole table mapped into the process (mapped_MB of it
// resident by the end).
void BM_WalkMapFloor(benchmark::State& state) {
  const RecordsInIndexOrder in(fixture(state.range(0)));
  const auto length = static_cast<std::size_t>(::lseek(in.fd, 0, SEEK_END));
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, in.fd, 0);
  if (map == MAP_FAILED) std::abort();
  const char* table = static_cast<const char*>(map);
  std::vector<char> record(in.width);
  for (auto _ : state) {
    long sum = 0;
    for (std::uint32_t r : in.order) {
      std::memcpy(record.data(), table + in.offset(r), in.width);
      sum += record[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  ::munmap(map, length);
  in.count(state);
  state.counters["mapped_MB"] = static_cast<double>(length) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WalkMapFloor)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Seek(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  a.use(f.table, zp::OpenMode::Shared, true);
  a.set_index({f.index});
  std::mt19937 rng(42);
  Tally tally(state);
  for (auto _ : state) {
    a.seek(random_name(rng));
    benchmark::DoNotOptimize(a.found());
  }
  tally.finish(1, "BM_Seek");
}
BENCHMARK(BM_Seek)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Pack(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  const std::string table = f.dir + "/PACK.NGA", index = f.dir + "/PACK.SRT";
  std::uint64_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(f.table, table, fs::copy_options::overwrite_existing);
    fs::copy_file(f.index, index, fs::copy_options::overwrite_existing);
    zp::WorkArea a;
    a.use(table, zp::OpenMode::Exclusive);
    a.set_index({index});
    for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
      if (!packed_away(r)) continue;
      a.go_to(r);
      a.delete_record();
    }
    const std::uint64_t before = all_calls();
    state.ResumeTiming();
    a.pack();
    state.PauseTiming();
    calls += all_calls() - before;
    state.ResumeTiming();
  }
  Tally tally(state);
  tally.finish(f.records, "BM_Pack");
  state.counters["calls_per_rec"] =
      static_cast<double>(calls) / static_cast<double>(f.records * static_cast<long>(state.iterations()));
}
BENCHMARK(BM_Pack)->Apply(each_size)->UseRealTime()->Iterations(small_run() ? 1 : 5)->Unit(benchmark::kMillisecond);

void BM_PackBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  baseline(state, "dd if=" + f.table + " of=" + f.dir + "/COPY.NGA bs=1M count=" + std::to_string(f.live_bytes) +
                      " iflag=count_bytes conv=fsync status=none && LC_ALL=C exec sort --parallel=1 " +
                      f.live_keys + " -o " + f.dir + "/SORTED.TXT");
}
BENCHMARK(BM_PackBaseline)->Apply(each_size)->UseRealTime()->Iterations(small_run() ? 1 : 5)->Unit(benchmark::kMillisecond);

// Opening the pager table with its index as the station does (the table
// shared, the index and its open check), beside opening and closing the
// two files alone: the open check reads the index's header, not its
// pages, so the time stays the same whatever the size.
void BM_OpenTableWithIndex(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  Tally tally(state);
  for (auto _ : state) {
    zp::WorkArea a;
    if (!a.use(f.table, zp::OpenMode::Shared, true).ok() || !a.set_index({f.index}).ok() || !a.check_indexes().ok())
      std::abort();
    a.close();
  }
  tally.finish(1, "BM_OpenTableWithIndex");
}
BENCHMARK(BM_OpenTableWithIndex)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The open check as it was made before the index's header counted its
// entries: the whole tree walked and counted at every open.
void BM_OpenTableWithIndexWalkedBaseline(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) {
    zp::WorkArea a;
    if (!a.use(f.table, zp::OpenMode::Shared, true).ok() || !a.set_index({f.index}).ok() ||
        !a.controlling()->check_against(a.table()).ok())
      std::abort();
    a.close();
  }
}
BENCHMARK(BM_OpenTableWithIndexWalkedBaseline)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_OpenFilesFloor(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) {
    const int t = ::open(f.table.c_str(), O_RDONLY | O_CLOEXEC), i = ::open(f.index.c_str(), O_RDONLY | O_CLOEXEC);
    if (t < 0 || i < 0) std::abort();
    ::close(t);
    ::close(i);
  }
}
BENCHMARK(BM_OpenFilesFloor)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A change of one record's key with the index open, as the browse screen's
// edit makes it (locked, written, the key moved), waiting for its syncs;
// beside it the same with the syncs turned off, and the appends likewise.
void edit_keys(benchmark::State& state, bool syncs, const char* name) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  use_appending_copy(f, a);
  zp::set_db_syncs(syncs);
  std::mt19937 rng(11);
  Tally tally(state);
  for (auto _ : state) {
    const auto r = static_cast<std::uint32_t>(1 + rng() % static_cast<std::uint32_t>(f.records));
    if (!a.go_to(r).ok() || !a.lock_record().ok() || !a.put("NAME", zp::Value::text(random_name(rng))).ok() ||
        !a.commit().ok())
      std::abort();
  }
  zp::set_db_syncs(true);
  a.close();
  tally.finish(1, name);
}
void BM_EditKeyWithSyncs(benchmark::State& state) { edit_keys(state, true, "BM_EditKeyWithSyncs"); }
void BM_EditKeyWithoutSyncs(benchmark::State& state) { edit_keys(state, false, "BM_EditKeyWithoutSyncs"); }
BENCHMARK(BM_EditKeyWithSyncs)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditKeyWithoutSyncs)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AppendWithIndexOpenWithoutSyncs(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::WorkArea a;
  use_appending_copy(f, a);
  zp::set_db_syncs(false);
  std::mt19937 rng(7);
  Tally tally(state);
  for (auto _ : state) a.append_record({{"NAME", zp::Value::text(random_name(rng))}});
  zp::set_db_syncs(true);
  a.close();
  tally.finish(1, "BM_AppendWithIndexOpenWithoutSyncs");
}
BENCHMARK(BM_AppendWithIndexOpenWithoutSyncs)->Apply(each_size)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Removes the fixtures when the run ends (the process that measures a peak
// leaves them to the one that made them).
struct Cleanup {
  ~Cleanup() {
    if (std::getenv("ZUL_BENCH_FIXTURE_ROOT")) return;
    std::error_code ec;
    const std::string prefix = fs::path(fixture_root()).filename().string() + ".";
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) fs::remove_all(e.path(), ec);
  }
} cleanup;

}  // namespace
