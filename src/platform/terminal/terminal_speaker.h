// The speaker of a terminal: its bell. A tone rings the bell once; the run
// time waits the tone's duration itself.
#pragma once

#include "platform/speaker.h"

namespace zp {

class TerminalSpeaker : public Speaker {
 public:
  // `fd` is the terminal's output. The bell byte goes straight to it: it
  // neither moves the cursor nor changes a colour, so the renderer's idea of
  // the screen stays true.
  explicit TerminalSpeaker(int fd) : fd_(fd) {}
  void beep(int hz, int duration_ms) override;

 private:
  int fd_;
};

}  // namespace zp
