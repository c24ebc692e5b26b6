#include "platform/print/pdf_run_files.h"

#include "platform/files.h"

namespace zp {

bool PdfRunFiles::written(const std::string& path) const { return written_.count(resolve_path(path)) > 0; }

void PdfRunFiles::note_written(const std::string& path) { written_.insert(resolve_path(path)); }

}  // namespace zp
