// A PDF file as a print destination. From the moment the destination is set
// (the object is made) the file holds every page printed to it: after each
// job the whole document is written again to a temporary file beside it that
// then replaces it, so the file is always a whole PDF, the old one or the
// new. The first job of a run that replaces an existing file keeps that file
// as PATH~ (one copy, replaced by the next run's); if the copy cannot be
// made the job fails and the old file stays untouched.
#pragma once

#include <string>
#include <string_view>

#include "platform/print/paper.h"
#include "platform/print/pdf_document.h"
#include "platform/print/pdf_run_files.h"
#include "platform/print/print_result.h"

namespace zp {

class PdfFile {
 public:
  PdfFile(std::string path, Paper paper, PdfRunFiles& run, PdfFonts fonts = default_pdf_fonts());

  const std::string& path() const { return path_; }
  // Whether a job could be written: the path is no directory and its
  // directory takes a new file. The message says why not.
  PrintResult ready() const;
  // Adds the job's bytes and writes the whole document to the file. A job
  // that fails is left out of the document again.
  PrintResult print_job(std::string_view bytes);

 private:
  PrintResult write_document();

  std::string path_;
  PdfDocument document_;
  PdfRunFiles& run_;
};

// The name of the copy that keeps the old file.
std::string pdf_backup_path(const std::string& path);

}  // namespace zp
