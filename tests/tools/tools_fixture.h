// A station for the tool screen tests: a run time whose display keeps every
// screen it was shown (so a test can look at a screen the routine drew and
// later restored), a fake serial port and a scoped program directory.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"
#include "support/fake_serial.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

namespace zp::test {

struct ToolStation {
  RecordingRuntime r;
  FakeSerial serial{r.clock};
  TempDir dir;
  Context ctx{r.rt, serial, DeviceMap(), dir.path()};

  Runtime& rt() { return r.rt; }
  ScriptedKeys& keys() { return r.keys; }
  const std::vector<FrameRecorder::Frame>& frames() const { return r.display.frames; }

  // Row `row` of a shown screen, or of the cells as they stand now.
  std::string frame_row(std::size_t frame, int row) const {
    return frames().at(frame).cells.row_text(row);
  }
  std::string row(int row) const { return r.console.cells().row_text(row); }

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
