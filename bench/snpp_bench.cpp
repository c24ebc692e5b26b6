// The network gateway on pager tables of 100,000 and 1,000,000 records,
// each beside its baseline in the same run:
// - resolving a pager id (a SEND resolves each id again): by the name of the
//   last record and by its number, beside `LC_ALL=C grep -F -c` of the same
//   text over the names and numbers written one per line (goal: within 3x);
// - 1,000 pages over one connection of the real sockets to a table of
//   100,000 records, each its own transaction (PAGE, MESS, SEND), with
//   MAXRATE raised since they come fast from one address (goal: at least
//   200 pages a second; pages_per_s).
// - the zulsnppd process itself: idle for 60 s (ZUL_BENCH_SMALL: 2 s) with
//   one client connected and silent, its processor time and its wake-ups
//   (voluntary context switches; goal: none beyond its timers, under 0.1 %
//   of a processor), beside a `sleep` process over the same span; and its
//   peak memory after 1,000 pages (ZUL_BENCH_SMALL: 100) over one
//   connection (goal: under 10 MB), beside the peak memory of `sleep`.
// The tables are made in a directory of their own under TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "bench_sizes.h"
#include "platform/net/socket_network.h"
#include "platform/posix/system_clock.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"
#include "snppd/gateway.h"
#include "snppd/table_desk.h"
#include "store/pager_fields.h"

namespace {

std::string name_of(long i) {
  std::string n = std::to_string(i);
  return "OWNER " + std::string(7 - n.size(), '0') + n;
}
std::string number_of(long i) {
  std::string n = std::to_string(i);
  return "555" + std::string(7 - n.size(), '0') + n;
}

struct Fixture {
  std::string dir, names, numbers;
  long records = 0;
};

const Fixture& fixture(long records) {
  static std::map<long, Fixture> made;
  auto it = made.find(records);
  if (it != made.end()) return it->second;
  Fixture f;
  f.records = records;
  const char* tmp = std::getenv("TMPDIR");
  f.dir = std::string(tmp ? tmp : "/tmp") + "/zul-snpp-bench-" + std::to_string(records);
  std::filesystem::remove_all(f.dir);
  std::filesystem::create_directories(f.dir);
  const std::string table = f.dir + "/" + zp::kPagerTable;
  if (!zp::DbfTable::create(table, zp::pager_fields()).ok()) std::abort();
  zp::WorkArea a;
  if (!a.use(table, zp::OpenMode::Exclusive).ok()) std::abort();
  zp::RecordBatch batch(a);
  const int name = a.field_index("NAME"), phone = a.field_index("BEEP_PHONE"), delay = a.field_index("PDELAY");
  f.names = f.dir + "/names.txt";
  f.numbers = f.dir + "/numbers.txt";
  std::ofstream names(f.names), numbers(f.numbers);
  a.begin_bulk();
  for (long i = 1; i <= records; ++i) {
    batch.add_blank();
    batch.set(name, zp::Value::text(name_of(i)));
    batch.set(phone, zp::Value::text(number_of(i)));
    batch.set(delay, zp::Value::text(",,,"));
    names << name_of(i) << '\n';
    numbers << number_of(i) << '\n';
    if (batch.size() == 5000 || i == records) {
      if (!a.append_records(batch).ok()) std::abort();
      batch.clear();
    }
  }
  if (!a.end_bulk().ok() || !a.create_index(f.dir + "/" + zp::kPagerIndex, zp::kPagerKey).ok()) std::abort();
  a.close();
  return made[records] = f;
}

void resolve(benchmark::State& state, bool by_number) {
  const Fixture& f = fixture(state.range(0));
  zp::SystemClock clock;
  zp::SnppSettings settings;
  zp::TableDesk desk(f.dir, settings, clock);
  const auto id = zp::read_pager_id(by_number ? number_of(f.records) : "\"" + name_of(f.records) + "\"");
  for (auto _ : state) {
    const zp::PagerTarget t = desk.resolve(*id);
    if (t.kind != zp::PagerTarget::Kind::Record) std::abort();
    benchmark::DoNotOptimize(t.recno);
  }
}

// The count goes to a file: with its output on /dev/null, grep stops at the
// first match.
void grep_count(benchmark::State& state, bool by_number) {
  const Fixture& f = fixture(state.range(0));
  const std::string text = by_number ? number_of(f.records) : name_of(f.records);
  const std::string file = by_number ? f.numbers : f.names;
  const std::string cmd = "LC_ALL=C grep -F -c '" + text + "' " + file + " >" + file + ".count; true";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) std::abort();
}

void BM_SnppResolveName(benchmark::State& state) { resolve(state, false); }
void BM_SnppResolveNameGrepBaseline(benchmark::State& state) { grep_count(state, false); }
void BM_SnppResolveNumber(benchmark::State& state) { resolve(state, true); }
void BM_SnppResolveNumberGrepBaseline(benchmark::State& state) { grep_count(state, true); }

void sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100000, 1000000});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SnppResolveName)->Apply(sizes);
BENCHMARK(BM_SnppResolveNameGrepBaseline)->Apply(sizes);
BENCHMARK(BM_SnppResolveNumber)->Apply(sizes);
BENCHMARK(BM_SnppResolveNumberGrepBaseline)->Apply(sizes);

// One line sent, one reply line read.
std::string say_and_hear(int fd, const std::string& line) {
  const std::string out = line + "\r\n";
  if (::send(fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) std::abort();
  std::string reply;
  char c = 0;
  while (::recv(fd, &c, 1, 0) == 1 && c != '\n') reply.push_back(c);
  return reply;
}

void BM_SnppThousandPagesOverOneConnection(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  zp::SnppSettings settings;
  settings.listen = {{"127.0.0.1", 0, false}};
  settings.max_rate = 1000000;
  zp::SystemClock clock;
  zp::SocketNetwork net;
  zp::TableDesk desk(f.dir, settings, clock);
  std::string error, bound;
  const zp::LogSink find_port = [&](const std::string& line) { bound = line; };
  zp::Gateway listening(settings, net, clock, desk, f.dir + "/none.pwd", find_port);
  if (!listening.listen(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int port = std::stoi(bound.substr(bound.rfind(':') + 1));
  std::atomic<bool> done{false};
  std::thread server([&] {
    while (!done) listening.step(50);
  });
  long next = 1;
  for (auto _ : state) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) std::abort();
    std::string greeting;
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') greeting.push_back(c);
    for (int p = 0; p < 1000; ++p) {
      const long record = (next++ % f.records) + 1;
      say_and_hear(fd, "PAGE \"" + name_of(record) + "\"");
      say_and_hear(fd, "MESS " + std::to_string(p));
      if (say_and_hear(fd, "SEND").rfind("250 ", 0) != 0) state.SkipWithError("a page was refused");
    }
    say_and_hear(fd, "QUIT");
    ::close(fd);
  }
  done = true;
  server.join();
  state.counters["pages_per_s"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SnppThousandPagesOverOneConnection)
    ->Apply([](benchmark::internal::Benchmark* b) { zp::bench::each_record_count(b, {100000}); })
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// A process of the benchmark: started with its standard error into a file
// (a pipe left unread would stop it once full), ended by SIGTERM, its
// resource use taken as it is reaped.
struct Child {
  pid_t pid = -1;
  rusage usage{};

  static Child start(const std::vector<std::string>& argv, const std::string& err_path = "/dev/null") {
    Child c;
    c.pid = ::fork();
    if (c.pid == 0) {
      // The program starts with every signal let through, whatever this
      // process blocks, so the SIGTERM of stop() ends it.
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) ::dup2(err, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    return c;
  }
  void reap() {
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
  }
  void stop() {
    ::kill(pid, SIGTERM);
    reap();
  }
  // Processor time so far, in seconds (the scheduler's count, in ns).
  double cpu_seconds() const {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
    unsigned long long ns = 0;
    if (f != nullptr) {
      if (std::fscanf(f, "%llu", &ns) != 1) ns = 0;
      std::fclose(f);
    }
    return static_cast<double>(ns) / 1e9;
  }
  // A number of its /proc status ("voluntary_ctxt_switches:"); -1 when none.
  long status_number(const std::string& label) const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(in, l);)
      if (l.rfind(label, 0) == 0) return std::atol(l.c_str() + label.size());
    return -1;
  }
  // Voluntary context switches so far: each is a wait that ended.
  long wake_ups() const { return status_number("voluntary_ctxt_switches:"); }
  // The peak of its resident memory since it began its program, in MB (the
  // count of the forked copy before it is left out).
  double peak_mb() const { return static_cast<double>(status_number("VmHWM:")) / 1024.0; }
  // Waits (a second at most) until it runs the program named.
  void wait_for_program(const std::string& name) const {
    for (int tries = 0; tries < 100; ++tries) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
      std::string comm;
      if (std::getline(in, comm) && comm == name) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

// zulsnppd on `dir` with LISTEN=127.0.0.1:0 and MAXRATE raised (the pages
// of one client come fast), and the port it took.
Child start_gateway(const std::string& dir, int& port) {
  std::ofstream(dir + "/ZULSNPP.CFG") << "LISTEN=127.0.0.1:0\nMAXRATE=1000000\n";
  const std::string log = dir + "/zulsnppd.log";
  std::filesystem::remove(log);  // an earlier run's port is never read
  Child c = Child::start({ZUL_SNPPD, "--dir", dir}, log);
  for (int tries = 0; tries < 1000; ++tries) {  // ten seconds at most
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);)
      if (const auto at = l.find("listening on 127.0.0.1:"); at != std::string::npos) {
        port = std::stoi(l.substr(at + 23));
        return c;
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  c.stop();
  std::abort();
}

int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    ::close(fd);
    return -1;
  }
  std::string greeting;
  char c = 0;
  while (::recv(fd, &c, 1, 0) == 1 && c != '\n') greeting.push_back(c);
  return fd;
}

void BM_SnppGatewayIdleBesideSleep(benchmark::State& state) {
  const Fixture& f = fixture(zp::bench::small_run() ? 2000 : 100000);
  const auto span = std::chrono::seconds(zp::bench::small_run() ? 2 : 60);
  for (auto _ : state) {
    int port = 0;
    Child gateway = start_gateway(f.dir, port);
    const int fd = connect_to(port);  // a client connected and silent: its IDLE timer stands
    if (fd < 0) {
      gateway.stop();
      return state.SkipWithError("no connection to the gateway");
    }
    Child sleeper = Child::start({"/bin/sleep", "3600"});
    const double cpu0 = gateway.cpu_seconds(), sleep_cpu0 = sleeper.cpu_seconds();
    const long wakes0 = gateway.wake_ups(), sleep_wakes0 = sleeper.wake_ups();
    std::this_thread::sleep_for(span);
    const double seconds = std::chrono::duration<double>(span).count();
    state.counters["cpu_percent"] = 100.0 * (gateway.cpu_seconds() - cpu0) / seconds;
    state.counters["wake_ups"] = static_cast<double>(gateway.wake_ups() - wakes0);
    state.counters["sleep_cpu_percent"] = 100.0 * (sleeper.cpu_seconds() - sleep_cpu0) / seconds;
    state.counters["sleep_wake_ups"] = static_cast<double>(sleeper.wake_ups() - sleep_wakes0);
    ::close(fd);
    sleeper.stop();
    gateway.stop();
  }
}
BENCHMARK(BM_SnppGatewayIdleBesideSleep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_SnppGatewayPeakMemoryBesideSleep(benchmark::State& state) {
  const Fixture& f = fixture(zp::bench::small_run() ? 2000 : 100000);
  const int pages = zp::bench::small_run() ? 100 : 1000;
  for (auto _ : state) {
    int port = 0;
    Child gateway = start_gateway(f.dir, port);
    const int fd = connect_to(port);
    if (fd < 0) {
      gateway.stop();
      return state.SkipWithError("no connection to the gateway");
    }
    for (int p = 0; p < pages; ++p) {
      say_and_hear(fd, "PAGE \"" + name_of(p % f.records + 1) + "\"");
      say_and_hear(fd, "MESS " + std::to_string(p));
      if (say_and_hear(fd, "SEND").rfind("250 ", 0) != 0) state.SkipWithError("a page was refused");
    }
    say_and_hear(fd, "QUIT");
    ::close(fd);
    state.counters["peak_mb"] = gateway.peak_mb();
    gateway.stop();
    Child sleeper = Child::start({"/bin/sleep", "3600"});
    sleeper.wait_for_program("sleep");
    state.counters["sleep_peak_mb"] = sleeper.peak_mb();
    sleeper.stop();
  }
}
BENCHMARK(BM_SnppGatewayPeakMemoryBesideSleep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
