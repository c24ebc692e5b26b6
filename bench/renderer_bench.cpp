// The terminal renderer and keyboard on a pseudo-terminal (80 x 25,
// xterm-256color, UTF-8):
//  - bytes written for one changed cell (goal: under 40),
//  - bytes written for a full repaint of a busy screen (typical frames and
//    text, and the worst case of a different colour in every cell),
//  - processor time used while a program polls for a key that does not
//    come (read_key(0) in a loop; goal: under 2 % of one core).
// The figures are counters; the times Google Benchmark prints are not the point.
// ZUL_BENCH_SMALL=1 shortens the polling run for CI.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "bench_sizes.h"
#include "platform/posix/fd_byte_source.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_session.h"
#include "runtime/console.h"

namespace {

using zp::bench::small_run;

// A renderer on a pseudo-terminal, or a skip message.
struct Rig {
  std::unique_ptr<zp::PseudoTerminal> pty;
  std::unique_ptr<zp::TerminalSession> session;
  std::unique_ptr<zp::TerminalDisplay> display;

  explicit Rig(benchmark::State& state) {
    std::string error;
    pty = zp::PseudoTerminal::open(zp::kRows, zp::kCols, error);
    if (pty) {
      zp::TerminalOptions options;
      options.in_fd = options.out_fd = pty->terminal_fd();
      options.term = "xterm-256color";
      options.locale = "C.UTF-8";
      session = zp::TerminalSession::open(options, error);
    }
    if (!session) {
      state.SkipWithError(error.c_str());
      return;
    }
    display = std::make_unique<zp::TerminalDisplay>(*session);
  }
  bool ok() const { return display != nullptr; }
};

// Frames, a title bar, a menu with a highlight and rows of text: the shape
// of the station's screens.
zp::Cells typical_screen() {
  struct Null : zp::Display {
    void present(const zp::Cells&, const zp::CursorState&) override {}
    int adapter_class() const override { return 3; }
  } null;
  zp::Console con(null);
  con.set_colour("W+/B");
  con.clear();
  con.say(0, 0, std::string(80, ' '), 0x70);
  con.say(0, 2, "Zulpage Paging Station", 0x70);
  con.frame(2, 4, 20, 75, zp::kFrameDouble, 0x1E, ' ');
  for (int r = 4; r < 19; ++r)
    con.say(r, 7, "Record " + std::to_string(r) + "   Pager 555-0" + std::to_string(100 + r) +
                      "   armed 12/22/2026 10:" + std::to_string(10 + r), r == 8 ? 0x4F : 0x1F);
  con.frame(21, 0, 23, 79, zp::kFrameSingle, 0x1B);
  con.say(24, 0, " F1 Help  Esc Quit  \x18\x19 Move  Enter Choose", 0x30);
  return con.cells();
}

zp::Cells random_screen() {
  zp::Cells cells;
  std::mt19937 rng(11);
  for (auto& c : cells.cell) c = {static_cast<std::uint8_t>(32 + rng() % 224), static_cast<std::uint8_t>(rng() % 256)};
  return cells;
}

void BM_OneChangedCell(benchmark::State& state) {
  Rig rig(state);
  if (!rig.ok()) return;
  zp::Cells cells = typical_screen();
  const zp::CursorState cursor{24, 0, true};
  rig.display->present(cells, cursor);
  rig.pty->settle();
  std::uint64_t bytes = 0, changes = 0;
  int n = 0;
  for (auto _ : state) {
    // A different cell each time, as a clock or a counter on screen would change.
    zp::Cell& cell = cells.at(5 + n % 10, 30 + n % 40);
    cell.ch = static_cast<std::uint8_t>(cell.ch == '#' ? '*' : '#');
    ++n;
    rig.display->present(cells, cursor);
    bytes += rig.pty->settle();
    ++changes;
  }
  state.counters["bytes_per_change"] = static_cast<double>(bytes) / static_cast<double>(changes ? changes : 1);
}
BENCHMARK(BM_OneChangedCell)->UseRealTime();

void BM_FullRepaint(benchmark::State& state) {
  Rig rig(state);
  if (!rig.ok()) return;
  const zp::Cells cells = state.range(0) == 0 ? typical_screen() : random_screen();
  const zp::CursorState cursor{24, 0, true};
  rig.display->present(cells, cursor);
  rig.pty->settle();
  std::uint64_t bytes = 0, repaints = 0;
  for (auto _ : state) {
    rig.display->invalidate();
    rig.display->present(cells, cursor);
    bytes += rig.pty->settle();
    ++repaints;
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes) / static_cast<double>(repaints ? repaints : 1);
  state.SetLabel(state.range(0) == 0 ? "typical screen" : "a colour per cell");
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->UseRealTime();

void BM_PollingForAKey(benchmark::State& state) {
  std::string error;
  auto pty = zp::PseudoTerminal::open(zp::kRows, zp::kCols, error);
  if (!pty) {
    state.SkipWithError(error.c_str());
    return;
  }
  zp::SystemClock clock;
  zp::FdByteSource bytes(pty->terminal_fd());
  zp::TerminalKeys keys(bytes, clock, true);
  const auto span = std::chrono::milliseconds(small_run() ? 50 : 1000);
  double cpu = 0, wall = 0;
  std::uint64_t polls = 0;
  for (auto _ : state) {
    const std::clock_t cpu_start = std::clock();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < span) {
      benchmark::DoNotOptimize(keys.read_key(0));
      ++polls;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  }
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["polls_per_s"] = wall > 0 ? static_cast<double>(polls) / wall : 0;
}
BENCHMARK(BM_PollingForAKey)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
