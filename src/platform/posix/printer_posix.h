// The printer on the operating system: devices and regular files written
// directly, PDF and CUPS targets through their back ends.
//
// A device node (what LPT1, LPT2 and COM1-COM8 name in DEVICES.CFG) is
// opened for writing without blocking: one that does not open (no such
// device, ENXIO for a FIFO nobody reads) is not ready; once open, its LPT
// status is the lp driver's status byte XOR 0x48, AND 0xF8 (the BIOS
// layout), and a device that is no parallel port (the status request says
// ENOTTY: a serial line, a FIFO, a pseudo-terminal) counts as ready (0x90).
// A regular file is opened for appending and created when missing (never
// inside /dev, where a missing node is a missing device): 0x90 when it
// opens, else 0x08. The file of the destination menu is emptied when it is
// chosen and appended to by every job after.
//
// Writes wait for a slow device at most kWriteTimeoutMs for each piece it
// takes. SIGPIPE is ignored by the process once a printer exists, so a
// reader that goes away gives a write error rather than the end of the
// program.
#pragma once

#include <functional>
#include <memory>

#include "platform/print/print_backends.h"
#include "platform/printer.h"

namespace zp {

class PosixPrinter : public Printer {
 public:
  // Reads the lp status byte of an open descriptor into `status`: 0, or -1
  // with errno set (the seam through which tests give a status).
  using StatusReader = std::function<int(int fd, int& status)>;
  static constexpr int kWriteTimeoutMs = 30000;

  explicit PosixPrinter(StatusReader reader = {});
  ~PosixPrinter() override;
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;

  bool set_destination(const PrintTarget& target, std::string& error) override;
  const PrintTarget& destination() const override { return target_; }
  PrintReadiness readiness() override;
  bool write(std::string_view bytes, std::string& error) override;
  bool end_job(std::string& error) override;

 private:
  // Opens the device or file of the target: the descriptor, or -1 with errno.
  int open_port(bool& device) const;
  std::uint8_t status_of(int fd, bool device) const;
  void close_job();

  StatusReader read_status_;
  PrintTarget target_;
  PdfRunFiles pdf_run_;  // the PDF files this run has written
  std::unique_ptr<PrintBackend> backend_;
  std::string backend_error_;
  int fd_ = -1;  // open while a job writes to a device or file
};

}  // namespace zp
