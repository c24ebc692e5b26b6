// The PDF files a run has written, which need no PATH~ copy of their old
// contents again. One for the run, kept by whoever keeps the print
// destination; it stays with the program while the PDF writer itself is
// loaded only for a print job.
#pragma once

#include <set>
#include <string>

namespace zp {

class PdfRunFiles {
 public:
  bool written(const std::string& path) const;
  void note_written(const std::string& path);

 private:
  std::set<std::string> written_;  // resolved paths
};

}  // namespace zp
