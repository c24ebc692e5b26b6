// Idle CPU of the screens that show a running clock (the clock check and the
// clock window), each in a process of its own on a pseudo-terminal (80 x 25,
// xterm-256color, UTF-8) with the real terminal, keyboard and clock, beside
// the same clock screen drawn by a minimal ncurses program (curses_clock.h).
// Each process counts its processor time from its first look at the
// keyboard (its screen up) to the key that the benchmark types after the
// span; the runs alternate (baseline, check, window, and again) and the
// counters are the medians: *_cpu_percent of one core, and each screen's
// *_ratio to the baseline (goal: at most 4). Spans of 10 s, five rounds;
// ZUL_BENCH_SMALL=1: 0.5 s, one round.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "curses_clock.h"
#include "bench_station.h"
#include "idle_rig.h"
#include "platform/devices.h"
#include "platform/posix/fd_byte_source.h"
#include "platform/posix/printer_posix.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_session.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "shell/clock_check.h"
#include "shell/idle_screens.h"
#include "shell/startup.h"
#include "state/context.h"

namespace {

using zp::bench::IdleFigure;

// The keyboard of the measured screen: notes the time at the first timed
// look (the screen is up: the ready byte goes out) and at the key.
class MeasuredKeys : public zp::KeySource {
 public:
  MeasuredKeys(zp::KeySource& inner, int ready_fd, IdleFigure& figure)
      : inner_(inner), ready_fd_(ready_fd), figure_(figure) {}
  int read_key(int timeout_ms) override { return inner_.read_key(timeout_ms); }
  int poll_key() override { return note(inner_.poll_key()); }
  int poll_key_until(std::int64_t steady_ms) override {
    if (!started_) {
      started_ = true;
      figure_.cpu_s = zp::bench::process_cpu_s();
      figure_.wall_s = zp::bench::steady_s();
      [[maybe_unused]] const ssize_t w = ::write(ready_fd_, "r", 1);
    }
    return note(inner_.poll_key_until(steady_ms));
  }
  void hold_one() override { inner_.hold_one(); }
  void clear() override { inner_.clear(); }

 private:
  int note(int key) {
    if (key != 0 && started_) {
      figure_.cpu_s = zp::bench::process_cpu_s() - figure_.cpu_s;
      figure_.wall_s = zp::bench::steady_s() - figure_.wall_s;
    }
    return key;
  }
  zp::KeySource& inner_;
  int ready_fd_;
  IdleFigure& figure_;
  bool started_ = false;
};

// One of the station's clock screens on the terminal `fd`.
bool run_station_screen(int fd, int ready_fd, IdleFigure& figure,
                        const std::function<void(zp::Context&)>& screen) {
  zp::TerminalOptions options;
  options.in_fd = options.out_fd = fd;
  options.term = "xterm-256color";
  options.locale = "C.UTF-8";
  std::string error;
  auto session = zp::TerminalSession::open(options, error);
  if (!session) return false;
  zp::TerminalDisplay display(*session);
  zp::SystemClock clock;
  zp::FdByteSource bytes(session->in_fd(), session->wake_fd(), [&] { display.handle_resize(); });
  zp::TerminalKeys keyboard(bytes, clock, session->utf8());
  MeasuredKeys keys(keyboard, ready_fd, figure);
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), "/nonexistent");
  zp::Context& ctx = station.ctx;
  screen(ctx);
  session->restore();
  return true;
}

using Child = std::function<bool(int fd, int ready_fd, IdleFigure& figure)>;

// Runs the child in a process of its own on a new pseudo-terminal, types
// `key` once it has been idle for the span, and gives what it measured.
bool measure_child(const Child& child, std::int64_t span_ms, char key, IdleFigure& figure) {
  std::string error;
  auto pty = zp::PseudoTerminal::open(zp::kRows, zp::kCols, error);
  int ready[2], result[2];
  if (!pty || ::pipe(ready) != 0) return false;
  if (::pipe(result) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(ready[0]);
    ::close(result[0]);
    IdleFigure f;
    const bool ok = child(pty->terminal_fd(), ready[1], f);
    if (ok) [[maybe_unused]] const ssize_t w = ::write(result[1], &f, sizeof f);
    ::_exit(ok ? 0 : 1);
  }
  ::close(ready[1]);
  ::close(result[1]);
  char c;
  const bool started = ::read(ready[0], &c, 1) == 1;
  if (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(span_ms));
    pty->type(std::string(1, key));
  }
  const bool got = started && ::read(result[0], &figure, sizeof figure) == sizeof figure;
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(ready[0]);
  ::close(result[0]);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_ClockScreensIdleBesideMinimalCursesClock(benchmark::State& state) {
  const bool small = zp::bench::small_run();
  const std::int64_t span = small ? 500 : 10000;
  const int rounds = small ? 1 : 5;
  struct Entry {
    const char* name;
    Child child;
    char key;
    std::vector<double> percent;
  } entries[] = {
      {"baseline", zp::bench::run_curses_clock, 'y', {}},
      {"check",
       [](int fd, int ready, IdleFigure& f) {
         return run_station_screen(fd, ready, f, [](zp::Context& ctx) { zp::CHKDATE(ctx, 2); });
       },
       'y', {}},
      {"window",
       [](int fd, int ready, IdleFigure& f) {
         return run_station_screen(fd, ready, f, [](zp::Context& ctx) { zp::ZULTIME24(ctx); });
       },
       'x', {}},
  };
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      for (Entry& e : entries) {
        IdleFigure figure;
        if (!measure_child(e.child, span, e.key, figure) || figure.wall_s <= 0) {
          state.SkipWithError((std::string("the ") + e.name + " screen did not run").c_str());
          return;
        }
        e.percent.push_back(100.0 * figure.cpu_s / figure.wall_s);
      }
    }
  }
  const double base = median(entries[0].percent);
  for (Entry& e : entries) {
    const double m = median(e.percent);
    state.counters[std::string(e.name) + "_cpu_percent"] = m;
    if (&e != &entries[0]) state.counters[std::string(e.name) + "_ratio"] = base > 0 ? m / base : 0;
  }
}
BENCHMARK(BM_ClockScreensIdleBesideMinimalCursesClock)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
