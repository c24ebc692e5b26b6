// The printer: where printed output goes and whether it is ready. A
// destination is a print target: a device node or a regular file (what
// DEVICES.CFG names for LPT1, LPT2 and COM1-COM8, or the file of the print
// destination menu), or one of the back ends that render or hand on a job:
// a PDF file ("pdf:PATH", a file name ending in ".PDF") and a CUPS queue
// ("cups:QUEUE" prints a PDF document, "cups-raw:QUEUE" the bytes as they
// are printed).
//
// Readiness is a status byte in the BIOS printer layout (bit 7 not busy,
// 6 acknowledge, 5 out of paper, 4 selected, 3 I/O error, 0 time-out);
// 0x90 is ready. A print server may add a reason for the operator.
//
// A job is what one report, label run or alignment dialog prints: its bytes
// are written as they come and end_job closes it (a back end renders or
// sends it then).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zp {

inline constexpr std::uint8_t kPrinterReady = 0x90;
inline constexpr std::uint8_t kPrinterIoError = 0x08;

enum class PrintKind {
  Port,     // a device node or regular file named by DEVICES.CFG
  File,     // a file chosen in the print destination menu, created anew
  Pdf,      // a PDF file
  Cups,     // a CUPS queue, printed as a PDF document
  CupsRaw,  // a CUPS queue, sent the bytes as printed
};

struct PrintTarget {
  PrintKind kind = PrintKind::Port;
  std::string where;  // the path or queue name
  bool operator==(const PrintTarget&) const = default;
};

// The target of a DEVICES.CFG value: "cups:QUEUE", "cups-raw:QUEUE",
// "pdf:PATH", else a device node or regular file.
PrintTarget port_target(std::string_view value);
// The target of a file chosen in the menu: a PDF when its name ends in
// ".PDF" (any case), else a file.
PrintTarget file_target(std::string path);

struct PrintReadiness {
  std::uint8_t status = kPrinterIoError;
  std::string reason;  // why not ready, when the destination can say; else empty
  bool ready() const { return status == kPrinterReady; }
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Makes the target the destination, ending a job still open. A File
  // target is created anew (emptied) here; false with the reason when it
  // cannot be, and the target stays the destination (it is not ready).
  virtual bool set_destination(const PrintTarget& target, std::string& error) = 0;
  virtual const PrintTarget& destination() const = 0;
  // The readiness of the destination.
  virtual PrintReadiness readiness() = 0;
  // Sends bytes of the current job (opening the destination for the job's
  // first bytes); false with the reason when they could not all be sent.
  virtual bool write(std::string_view bytes, std::string& error) = 0;
  // Ends the job; false with the reason when it could not be finished.
  virtual bool end_job(std::string& error) = 0;
};

}  // namespace zp
