// The PC speaker. The terminal has only a bell, so a tone rings the bell and
// lasts its duration; the run time turns tones below 20 Hz into silent waits
// before they get here.
#pragma once

namespace zp {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sound the frequency; returns at once (the caller waits the duration).
  virtual void beep(int hz, int duration_ms) = 0;
};

}  // namespace zp
