// The modem-status test of a serial port: the status byte that the PC serial
// BIOS gives for the modem lines, built from the lines the port reports now
// and at the last look at the same port, and the test `C_ISDEVICE` built on
// it. Bits of the byte: 0 CTS changed, 1 DSR changed, 2 trailing edge of RI
// (was on, now off), 3 DCD changed, 4 CTS, 5 DSR, 6 RI, 7 DCD.
#pragma once

#include <array>
#include <optional>

#include "platform/serial.h"

namespace zp {

// The status byte of `now`; the change bits compare it with `before`, and
// with no earlier look nothing counts as changed.
int modem_status_byte(const ModemLines& now, const std::optional<ModemLines>& before);

// The last look at each of COM1..COM4, kept by the caller for as long as the
// program runs, so that the change bits mean "since the last look".
class ModemStatusWatch {
 public:
  static constexpr int kPorts = 4;
  // The status byte of the port, or nothing when the port is outside 1-4 or
  // has no modem lines to show (no device, a pseudo-terminal). A port that
  // shows nothing forgets its last look.
  std::optional<int> look(SerialPorts& ports, int port);

 private:
  std::array<std::optional<ModemLines>, kPorts + 1> last_{};  // index 1..4
};

// True when a modem answers on the COM port: the status byte is exactly 48
// (CTS and DSR on, RI and DCD off, nothing changed since the last look).
bool C_ISDEVICE(SerialPorts& ports, ModemStatusWatch& watch, int port);

}  // namespace zp
