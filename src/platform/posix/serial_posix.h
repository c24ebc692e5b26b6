// The serial ports on termios devices. Port n (1 = COM1) is the device that
// the device map names for COMn. A port is opened without becoming the
// controlling terminal and without waiting for carrier, in raw mode with
// hardware flow control off. Closing never drops DTR (HUPCL is cleared),
// because the modem layer closes and reopens the port between commands and
// a dropped DTR would hang up or reset the modem. A send waits at most a
// bounded time for the driver to take the bytes; what it did not take in
// that time is reported as unsent.
//
// Floor: the platform's POSIX sides (system clock, serial ports, the fd byte
// source, the pseudo-terminal, the database file and its locks); they may
// include the platform's interfaces and nothing above the platform.
#pragma once

#include <array>
#include <optional>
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
  void flush(int port) override;
  void close(int port) override;
  std::optional<ModemLines> modem_lines(int port) override;

 private:
  static constexpr int kPorts = 9;
  // The descriptor of an open port; -1 when closed or out of range.
  int fd_of(int port) const;

  DeviceMap devices_;
  int send_timeout_ms_;
  std::array<int, kPorts + 1> fds_;  // index 1..9
};

}  // namespace zp
