// TerminalSpeaker: one BEL byte per tone.

#include "platform/terminal/terminal_speaker.h"

#include <unistd.h>

#include <cerrno>

namespace zp {

void TerminalSpeaker::beep(int hz, int duration_ms) {
  if (hz < 20 || duration_ms <= 0) return;  // silent tones are only waits
  const char bell = '\a';
  while (::write(fd_, &bell, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace zp
