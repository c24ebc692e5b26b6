// Start-up: the processor time of the program of the build's program
// directory from exec to its main menu, beside a trivial ncurses program
// that takes the terminal, draws a line and ends (trivial_curses.cpp); and of
// `zulpager --version` beside /bin/true. Each runs as a process of its own
// on a pseudo-terminal of 80 x 25 (xterm-256color, UTF-8); the runs
// alternate and the counters are medians in milliseconds, with the ratios
// (goals: start at most 3 times the trivial program; --version at most
// twice /bin/true plus 1 ms).
//
// The station is driven as an operator would: Enter on the start menu, a
// key after the port check (COM1 is /dev/null, so it fails at once), Y at
// the clock check; its time is read from /proc (schedstat) as the main menu
// appears, so the pauses of the start (sleeps, which take no processor
// time) and the end are left out. ZUL_BENCH_SMALL=1: three rounds instead of
// nine (and of 31 for --version).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "idle_rig.h"
#include "runtime/values/value.h"
#include "runtime/xbase/mem_file.h"

namespace {

const std::string kStationDir = ZUL_STATION_DIR;
const std::string kProgram = kStationDir + "/zulpager";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double rusage_ms(const rusage& u) {
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

// A pseudo-terminal: the parent keeps the master, the child gets the slave
// as its standard descriptors and controlling terminal.
struct Pty {
  int master = -1;
  std::string slave_name;
  bool open() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
    slave_name = ::ptsname(master);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(master, TIOCSWINSZ, &ws);
    return true;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

// Starts `argv` in `dir` on the pseudo-terminal; the process id, or -1.
pid_t spawn(const Pty& pty, const std::string& dir, const std::vector<std::string>& argv, bool output_to_null) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setsid();
  const int slave = ::open(pty.slave_name.c_str(), O_RDWR);
  if (slave < 0) ::_exit(127);
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::dup2(slave, 2);
  if (output_to_null) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
  }
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Runs a program that ends by itself; its processor time in ms, or -1.
double run_to_end(const std::vector<std::string>& argv) {
  Pty pty;
  if (!pty.open()) return -1;
  const pid_t pid = spawn(pty, "/", argv, true);
  if (pid < 0) return -1;
  int status = 0;
  rusage usage{};
  char buf[4096];
  for (;;) {  // keep the terminal drained while it runs
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    pollfd p{pty.master, POLLIN, 0};
    if (::poll(&p, 1, 5) > 0 && ::read(pty.master, buf, sizeof buf) <= 0) {
      ::wait4(pid, &status, 0, &usage);
      break;
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? rusage_ms(usage) : -1;
}

// The processor time of a running process so far (ns in /proc/PID/schedstat).
double schedstat_ms(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  f >> ns;
  return ns < 0 ? -1 : ns / 1e6;
}

// A program directory for the station: the build's data files, COM1 on
// /dev/null and an INIT.DAT that names it (so no first-time setup).
struct StationDirectory {
  std::string path;
  StationDirectory() {
    char name[] = "/tmp/zul-startup-XXXXXX";
    if (!::mkdtemp(name)) return;
    path = name;
    for (const char* file : {"ZULPAGER.NGA", "ZULPAGER.SRT", "ZULPAGER.DGP", "DELPAGE.DGP", "HM.DAT",
                             "DEVE21.TXT", "MEMORY.TXT", "zulpage2.FRM"}) {
      std::ifstream in(kStationDir + "/" + file, std::ios::binary);
      std::ofstream out(path + "/" + file, std::ios::binary);
      out << in.rdbuf();
    }
    std::ofstream(path + "/DEVICES.CFG") << "COM1=/dev/null\nLPT1=" << path << "/printer.out\n";
    if (!zp::write_mem_file(path, "INIT.DAT", {{"MOPORT", zp::Value::number(1)}}).ok()) path.clear();
  }
  ~StationDirectory() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
};

// Starts the station and drives it to the main menu: its processor time
// then, in ms, or -1 when a screen did not come.
double station_to_menu(const std::string& dir) {
  Pty pty;
  if (!pty.open()) return -1;
  const pid_t pid = spawn(pty, dir, {kProgram}, false);
  if (pid < 0) return -1;
  struct Step {
    const char* screen;
    const char* key;  // null: the main menu, measured
  } steps[] = {{"Start Program", "\r"}, {"FAILS to respond", "x"}, {"SYSTEM DATE", "y"},
               {"Activate Service", nullptr}};
  std::string seen;
  double cpu = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t step = 0, from = 0;
  char buf[4096];
  while (step < std::size(steps) && std::chrono::steady_clock::now() < deadline) {
    pollfd p{pty.master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      const ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
      continue;  // read all there is before looking
    }
    const std::size_t at = seen.find(steps[step].screen, from);
    if (at == std::string::npos) continue;
    from = at;
    if (!steps[step].key) {
      cpu = schedstat_ms(pid);
    } else {
      [[maybe_unused]] const ssize_t w = ::write(pty.master, steps[step].key, 1);
    }
    ++step;
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {  // drain until it has gone
    pollfd p{pty.master, POLLIN, 0};
    if (::poll(&p, 1, 5) > 0 && ::read(pty.master, buf, sizeof buf) <= 0) {
      ::waitpid(pid, &status, 0);
      break;
    }
  }
  return cpu;
}

void BM_StartToMainMenuBesideTrivialCurses(benchmark::State& state) {
  const int rounds = zp::bench::small_run() ? 3 : 9;
  StationDirectory dir;
  if (dir.path.empty()) {
    state.SkipWithError("no program directory");
    return;
  }
  std::vector<double> station, trivial;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      const double t = run_to_end({ZUL_TRIVIAL_CURSES});
      const double s = station_to_menu(dir.path);
      if (t < 0 || s < 0) {
        state.SkipWithError(t < 0 ? "the trivial ncurses program failed" : "the station did not reach its menu");
        return;
      }
      trivial.push_back(t);
      station.push_back(s);
    }
  }
  state.counters["station_cpu_ms"] = median(station);
  state.counters["trivial_curses_cpu_ms"] = median(trivial);
  state.counters["ratio"] = median(station) / median(trivial);
}
BENCHMARK(BM_StartToMainMenuBesideTrivialCurses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionBesideTrue(benchmark::State& state) {
  const int rounds = zp::bench::small_run() ? 11 : 31;
  std::vector<double> version, truth;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      const double t = run_to_end({"/bin/true"});
      const double v = run_to_end({kProgram, "--version"});
      if (t < 0 || v < 0) {
        state.SkipWithError("a run failed");
        return;
      }
      truth.push_back(t);
      version.push_back(v);
    }
  }
  state.counters["version_cpu_ms"] = median(version);
  state.counters["true_cpu_ms"] = median(truth);
  state.counters["goal_ms"] = 2 * median(truth) + 1;
}
BENCHMARK(BM_VersionBesideTrue)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
