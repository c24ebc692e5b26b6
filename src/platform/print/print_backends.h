// The print back ends: the destinations that render a job or hand it to a
// print server (PDF files, CUPS queues) rather than write its bytes to a
// device or file. The printer asks this one factory for the back end of a
// Pdf, Cups or CupsRaw target and drives it through this interface.
//
// The back ends live in print modules (print_module.h), loaded with the
// printing libraries when the first job needs them; the program itself
// links none of those libraries.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/print/pdf_run_files.h"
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

// The back end of a Pdf, Cups or CupsRaw target. `run` is the printer's
// record of the PDF files this run has written (the first job of a run over
// an existing file keeps the old one as PATH~); none, with the reason for
// the operator, for a target of another kind or when its module or a
// library the module needs cannot be loaded.
std::unique_ptr<PrintBackend> make_print_backend(const PrintTarget& target, PdfRunFiles& run,
                                                 std::string& error);

}  // namespace zp
