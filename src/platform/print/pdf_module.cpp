// The PDF print module (zulpager-pdf.so): a PDF file that lays every job
// since the destination was set out as one document and rewrites the file
// whole.
#include "platform/print/gathering_backend.h"
#include "platform/print/paper.h"
#include "platform/print/pdf_file.h"
#include "platform/print/print_module.h"

namespace zp {
namespace {

class PdfBackend : public GatheringBackend {
 public:
  PdfBackend(const std::string& path, PdfRunFiles& run) : file_(path, system_paper(), run) {}
  PrintReadiness readiness() override {
    const PrintResult ready = file_.ready();
    if (ready) return {kPrinterReady, {}};
    return {kPrinterIoError, ready.message};
  }

 private:
  PrintResult hand_on(std::string_view job) override { return file_.print_job(job); }
  PdfFile file_;
};

}  // namespace
}  // namespace zp

extern "C" zp::PrintBackend* zulpager_print_backend(const zp::PrintTarget& target, zp::PdfRunFiles& run,
                                                    std::string& error) {
  if (target.kind == zp::PrintKind::Pdf) return new zp::PdfBackend(target.where, run);
  error = "the PDF module prints to PDF files only";
  return nullptr;
}
