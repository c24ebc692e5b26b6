// The serial-BIOS modem-status byte and the modem presence test.
#include "sys/modem_status.h"

namespace zp {

namespace {
constexpr int kCtsChanged = 0x01, kDsrChanged = 0x02, kRiTrailingEdge = 0x04, kDcdChanged = 0x08;
constexpr int kCts = 0x10, kDsr = 0x20, kRi = 0x40, kDcd = 0x80;
constexpr int kModemReady = kCts | kDsr;  // 48
}  // namespace

// The high four bits give the lines as they are now, the low four what changed since `before`.
// Without an earlier reading the low bits stay 0.
int modem_status_byte(const ModemLines& now, const std::optional<ModemLines>& before) {
  int status = (now.cts ? kCts : 0) | (now.dsr ? kDsr : 0) | (now.ri ? kRi : 0) |
               (now.dcd ? kDcd : 0);
  if (before) {
    if (before->cts != now.cts) status |= kCtsChanged;
    if (before->dsr != now.dsr) status |= kDsrChanged;
    // Only the fall of RI is recorded; a ring that has just begun sets kRi but no change bit.
    if (before->ri && !now.ri) status |= kRiTrailingEdge;
    if (before->dcd != now.dcd) status |= kDcdChanged;
  }
  return status;
}

std::optional<int> ModemStatusWatch::look(SerialPorts& ports, int port) {
  if (port < 1 || port > kPorts) return std::nullopt;
  // The port number itself is the index, so the range test above must come first.
  auto& last = last_[static_cast<std::size_t>(port)];
  const std::optional<ModemLines> now = ports.modem_lines(port);
  if (!now) {
    // Forgetting the old reading keeps the next successful look from reporting changes across the
    // gap.
    last.reset();
    return std::nullopt;
  }
  const int status = modem_status_byte(*now, last);
  last = now;
  return status;
}

bool C_ISDEVICE(SerialPorts& ports, ModemStatusWatch& watch, int port) {
  const std::optional<int> status = watch.look(ports, port);
  // The whole byte must equal 48, so a change bit or a raised RI or DCD gives false. If DSR has
  // just come up beside CTS the byte is 50 and the answer false; an unchanged second look gives 48
  // and true.
  return status && *status == kModemReady;
}

}  // namespace zp
