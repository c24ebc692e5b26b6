// The print back ends that make documents or talk to a print server, behind
// narrow calls that the printer destinations use; they know nothing of the
// station above the platform:
//   page_model.h    printed bytes laid out on 66 x 80 pages
//   paper.h         Letter or A4 by the machine's paper setting
//   pdf_writer.h    pages drawn into a PDF (cairo, FreeType, DejaVu Sans Mono)
//   pdf_document.h  the jobs of a destination as one PDF
//   pdf_file.h      a PDF file destination (rewritten after each job, PATH~)
//   cups_print.h    CUPS: readiness of a queue, a job as PDF or raw bytes
//
// PrintResult is the outcome of their operations: success, or a message for
// the operator saying what went wrong. Nothing in the print back ends throws.
#pragma once

#include <string>
#include <utility>

namespace zp {

struct PrintResult {
  bool ok = true;
  std::string message;  // what went wrong; empty on success

  static PrintResult success() { return {}; }
  static PrintResult failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace zp
