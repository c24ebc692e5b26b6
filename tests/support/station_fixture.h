// A whole station on the fakes: run time, serial ports, printer, a program directory
// in a temporary folder, and the context over them. Every screen test of the
// suite stands on it; the folders' fixtures add only what is their own (a
// pager table, a drive map).
//
// Options: the run-time settings that start-up fixes (confirm on, escape
// off, century, menu messages on row 24, tables shared, deleted records
// hidden); F10 bound to keep a copy of the screen each time it is pressed,
// so a test can look at a screen while the routine that drew it still waits
// for keys; and a display that keeps every screen it was shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "shell/startup.h"
#include "state/context.h"
#include "support/fake_printer.h"
#include "support/fake_serial.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp::test {

inline constexpr int kSnapshotKey = -9;  // F10: bound to no routine of the program

struct StationOptions {
  bool startup_settings = false;
  bool snapshots = false;
  Frames frames = Frames::Drop;
};
// A screen as start-up leaves the run time, with F10 snapshots.
inline constexpr StationOptions kScreenStation{true, true, Frames::Drop};
// The run time's defaults, every screen shown kept.
inline constexpr StationOptions kRecordingStation{false, false, Frames::Keep};

struct StationFixture {
  explicit StationFixture(StationOptions options = {}) : f(options.frames) {
    ctx.st.mo.MOPORT = 1;
    if (options.startup_settings) fix_run_time_settings(f.rt);
    if (options.snapshots)
      f.rt.bind_key(kSnapshotKey, [this](const std::string&, int, const std::string&) {
        snapshots.push_back(f.console.cells());
        cursors.push_back(f.console.cursor());
      });
  }

  FakeRuntime f;
  FakeSerial serial{f.clock};
  FakePrinter printer;
  TempDir dir;
  Context ctx{f.rt, serial, printer, DeviceMap(), dir.path()};
  std::vector<Cells> snapshots;  // the screens that F10 kept
  std::vector<CursorState> cursors;

  Runtime& rt() { return f.rt; }
  ScriptedKeys& keys() { return f.keys; }
  std::int64_t now_ms() const { return f.clock.elapsed_us() / 1000; }

  // Row r of some screen from column c, n characters.
  std::string text(const Cells& cells, int r, int c, int n) const {
    return cells.row_text(r).substr(c, n);
  }
  // Row `row` of the cells as they stand now.
  std::string row(int row) const { return f.row(row); }

  // The screens shown, with Frames::Keep.
  const std::vector<MemoryDisplay::Frame>& frames() const { return f.display.frames; }
  std::string frame_row(std::size_t frame, int row) const {
    return frames().at(frame).cells.row_text(row);
  }
  // True when some shown screen has the text at the row and column.
  bool shown_at(int row, int col, std::string_view text) const {
    for (std::size_t i = 0; i < frames().size(); ++i)
      if (frame_row(i, row).compare(col, text.size(), text) == 0) return true;
    return false;
  }
  // True when some shown screen has the text anywhere.
  bool shown(std::string_view text) const {
    for (std::size_t i = 0; i < frames().size(); ++i)
      for (int row = 0; row < kRows; ++row)
        if (frame_row(i, row).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace zp::test
