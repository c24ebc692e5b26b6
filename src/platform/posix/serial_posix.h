// The serial ports on termios devices. Port n (1 = COM1) is the device that
// the device map names for COMn. A port is opened without becoming the
// controlling terminal and without waiting for carrier, in raw mode with
// hardware flow control off. Closing never drops DTR (HUPCL is cleared),
// because the modem layer closes and reopens the port between commands and
// a dropped DTR would hang up or reset the modem. A send waits at most a
// bounded time for the driver to take the bytes; what it did not take in
// that time is reported as unsent.
//
// A port is this station's from its first open (or look at its modem lines)
// until the ports are destroyed at close-down: its UUCP lock file (see
// uucp_lock.h) in the device map's lock directory is taken then and
// removed at the end, so the close and reopen between commands leave no gap
// for another program. Every descriptor is in exclusive mode (TIOCEXCL)
// while it is open, which is cleared just before it is closed so that the
// station's own reopen is not refused.
//
// Floor: the platform's POSIX sides (system clock, serial ports, the fd byte
// source, the pseudo-terminal, the database file and its locks); they may
// include the platform's interfaces and nothing above the platform.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "platform/serial.h"

namespace zp {

class PosixSerialPorts : public SerialPorts {
 public:
  explicit PosixSerialPorts(DeviceMap devices, int send_timeout_ms = 2000);
  ~PosixSerialPorts() override;
  PosixSerialPorts(const PosixSerialPorts&) = delete;
  PosixSerialPorts& operator=(const PosixSerialPorts&) = delete;

  bool open(int port, int rx_buffer, int tx_buffer) override;
  bool init(int port, int baud, char parity, int data_bits, int stop_bits) override;
  int send(int port, std::string_view bytes) override;
  std::string read(int port, int timeout_ms) override;
  void flush(int port) override;
  void close(int port) override;
  std::optional<ModemLines> modem_lines(int port) override;
  std::string refusal(int port) const override;

 private:
  static constexpr int kPorts = 9;
  // The descriptor of an open port; -1 when closed or out of range.
  int fd_of(int port) const;
  // Takes the port's lock unless the station holds it already; false with
  // the refusal set when another program has the port or the lock cannot
  // be made. `taken_now` tells whether this call made the lock file.
  bool claim(int port, const std::string& device, bool& taken_now);
  // Gives back a lock that this call took, after the device did not open.
  void unclaim(int port);
  // Opens the device of a claimed port in exclusive mode; -1 with the
  // refusal set for a port that is busy or not permitted.
  int open_exclusive(int port, const std::string& device);

  DeviceMap devices_;
  int send_timeout_ms_;
  std::array<int, kPorts + 1> fds_;               // index 1..9
  std::array<std::string, kPorts + 1> locks_;     // the lock file held, or empty
  std::array<std::string, kPorts + 1> refusals_;  // why the last open was refused
};

}  // namespace zp
