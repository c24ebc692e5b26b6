// The print back ends: the destinations that render a job or hand it to a
// print server (PDF files, CUPS queues) rather than write its bytes to a
// device or file. The printer asks this one factory for the back end of a
// Pdf, Cups or CupsRaw target and drives it through this interface.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace zp {

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  // Whether the destination can take a job now, and why not.
  virtual PrintReadiness readiness() = 0;
  // Takes bytes of the current job.
  virtual bool write(std::string_view bytes, std::string& error) = 0;
  // Ends the job: renders, writes or sends it.
  virtual bool end_job(std::string& error) = 0;
};

// The back end of a Pdf, Cups or CupsRaw target; none, with the reason for
// the operator, when this build has no such back end.
std::unique_ptr<PrintBackend> make_print_backend(const PrintTarget& target, std::string& error);

}  // namespace zp
