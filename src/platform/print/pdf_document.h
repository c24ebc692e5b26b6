// A PDF document of printed jobs: the bytes of every job added, laid out by
// the page model as one continuous stream (a job that ends in the middle of
// a page is followed on that page by the next, as on a printer), and drawn
// by the PDF writer when asked. Only the bytes are kept; the pages are
// made afresh by each rendering, one at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/print/paper.h"
#include "platform/print/pdf_writer.h"
#include "platform/print/print_result.h"

namespace zp {

class PdfDocument {
 public:
  explicit PdfDocument(Paper paper, PdfFonts fonts = default_pdf_fonts())
      : paper_(paper), fonts_(std::move(fonts)) {}

  // Adds the bytes of one job, as sent to a printer.
  void add_job(std::string_view bytes) { stream_.append(bytes); }
  // The bytes held, and a cut back to an earlier size (to take a job out).
  std::size_t size() const { return stream_.size(); }
  void truncate(std::size_t size) { stream_.resize(std::min(size, stream_.size())); }
  // The pages that carry a character.
  std::size_t page_count() const;
  // The bytes of the PDF file (one blank page when nothing is printed), or
  // the error of the writer.
  PrintResult render(std::string& pdf) const;

 private:
  Paper paper_;
  PdfFonts fonts_;
  std::string stream_;
};

}  // namespace zp
