// Helpers for the window and screen routine tests: a patterned screen on
// which every changed cell shows, a count of changes outside a rectangle,
// and a run time whose display keeps every screen it was shown, so that a
// test can look at each step of an animation.
#pragma once

#include <vector>

#include "platform/cells.h"
#include "platform/display.h"
#include "support/fakes.h"
#include "ui/rect.h"

namespace zp::test {

// Letters a-z and attributes 0x10-0x6F varying from cell to cell.
inline void fill_pattern(Cells& cells) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      cells.at(r, c) = Cell{static_cast<std::uint8_t>('a' + (r * kCols + c) % 26),
                            static_cast<std::uint8_t>(0x10 + (r * 7 + c) % 0x60)};
}

// Cells that differ between the two screens and lie outside `allowed`.
inline int changes_outside(const Cells& before, const Cells& after, const Rect& allowed) {
  int n = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const bool inside =
          r >= allowed.top && r <= allowed.bottom && c >= allowed.left && c <= allowed.right;
      if (!inside && !(before.at(r, c) == after.at(r, c))) ++n;
    }
  return n;
}

class FrameRecorder : public Display {
 public:
  struct Frame {
    Cells cells;
    CursorState cursor;
  };
  void present(const Cells& cells, const CursorState& cursor) override {
    frames.push_back({cells, cursor});
  }
  int adapter_class() const override { return 3; }
  std::vector<Frame> frames;
};

struct RecordingRuntime {
  FrameRecorder display;
  Console console{display};
  VirtualClock clock;
  ScriptedKeys keys{clock};
  RecordingSpeaker speaker{clock};
  Runtime rt{console, keys, clock, speaker};

  std::uint8_t ch(int frame, int r, int c) const { return display.frames[frame].cells.at(r, c).ch; }
  std::int64_t elapsed_ms() const { return clock.elapsed_us() / 1000; }
};

}  // namespace zp::test
