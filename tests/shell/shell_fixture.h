// A station context on the fakes for the shell's screen tests, with the
// run-time settings that start-up fixes (confirm on, escape off, century
// on, menu messages on row 24, wrap on), and a hot key that keeps a copy of
// the screen each time it is pressed, so a test can look at a screen while
// the routine that drew it still waits for keys.
#pragma once

#include <string>
#include <vector>

#include "platform/devices.h"
#include "state/context.h"
#include "support/fake_serial.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp::test {

inline constexpr int kSnapshotKey = -9;  // F10: bound to no routine of the program

struct ShellFixture {
  explicit ShellFixture(DeviceMap devices = DeviceMap()) : ctx(f.rt, serial, std::move(devices), dir.path()) {
    f.rt.set.confirm = true;
    f.rt.set.escape = false;
    f.rt.set.century = true;
    f.rt.set.message_row = 24;
    f.rt.set.wrap = true;
    f.rt.bind_key(kSnapshotKey, [this](const std::string&, int, const std::string&) {
      snapshots.push_back(f.console.cells());
      cursors.push_back(f.console.cursor());
    });
  }

  // Row r of a snapshot from column c, n characters.
  std::string text(const Cells& cells, int r, int c, int n) const {
    return cells.row_text(r).substr(c, n);
  }

  FakeRuntime f;
  FakeSerial serial{f.clock};
  TempDir dir;
  Context ctx;
  std::vector<Cells> snapshots;
  std::vector<CursorState> cursors;
};

}  // namespace zp::test
