// The serial-port toolkit: COM ports by number (1 = COM1), opened, set up,
// written to, read from, flushed and closed. The modem's answers are read
// only when the station is set to read them; otherwise they are flushed.
// A station takes its port for itself at the first open (or look at its
// lines) and keeps it until the toolkit is closed down, across the closes
// and reopens between commands, so that no other program dials in a gap.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zp {

// The modem-status input lines of a port.
struct ModemLines {
  bool cts = false, dsr = false, ri = false, dcd = false;
  friend bool operator==(const ModemLines&, const ModemLines&) = default;
};

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // COM_OPEN: true when the port is open.
  virtual bool open(int port, int rx_buffer, int tx_buffer) = 0;
  // COM_INIT: true when the line is set (bit rate, parity 'N'/'E'/'O', data, stop bits).
  virtual bool init(int port, int baud, char parity, int data_bits, int stop_bits) = 0;
  // COM_SEND: characters left unsent; the whole length when the port is not open.
  virtual int send(int port, std::string_view bytes) = 0;
  // The bytes the port has received, waiting at most `timeout_ms` for the
  // first of them (0: only what is there); empty when none came in that time
  // or the port is not open (then at once).
  virtual std::string read(int port, int timeout_ms) = 0;
  // COM_FLUSH: empty the receive buffer.
  virtual void flush(int port) = 0;
  // COM_CLOSE: harmless on a closed port.
  virtual void close(int port) = 0;
  // The modem-status lines of the port's device, opening it briefly when it
  // is not open; nothing when there is no such device or it has no modem lines.
  virtual std::optional<ModemLines> modem_lines(int port) = 0;
  // Why the last open of the port, or look at its lines, was refused, as
  // the operator reads it ("COM1 is in use by process 4321", "Permission
  // denied: add your user to the dialout group"); empty when it was not
  // refused (it succeeded, or failed for want of a device).
  virtual std::string refusal(int port) const = 0;
};

}  // namespace zp
