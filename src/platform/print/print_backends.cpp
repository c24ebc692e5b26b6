// The PDF and CUPS destinations behind the printer. Both gather the bytes of
// a job and hand them on when it ends: a PDF file lays every job since the
// destination was set out as one document and rewrites the file whole; a
// CUPS queue gets each job as a PDF document or as the bytes printed.
#include "platform/print/print_backends.h"

#include <utility>

#include "platform/print/cups_print.h"
#include "platform/print/paper.h"

namespace zp {

namespace {

constexpr const char* kJobTitle = "Zulmark Pager";

// The bytes of the job in progress.
class GatheringBackend : public PrintBackend {
 public:
  bool write(std::string_view bytes, std::string&) override {
    job_.append(bytes);
    return true;
  }
  bool end_job(std::string& error) override {
    if (job_.empty()) return true;
    const PrintResult sent = hand_on(job_);
    job_.clear();
    if (!sent) error = sent.message;
    return sent.ok;
  }

 protected:
  virtual PrintResult hand_on(std::string_view job) = 0;

 private:
  std::string job_;
};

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

class CupsBackend : public GatheringBackend {
 public:
  CupsBackend(std::string queue, CupsFormat format) : queue_(std::move(queue)), format_(format) {}
  PrintReadiness readiness() override {
    const QueueState state = cups_status(queue_);
    if (state == QueueState::kReady) return {kPrinterReady, {}};
    return {kPrinterIoError, std::string(queue_state_text(state))};
  }

 private:
  PrintResult hand_on(std::string_view job) override {
    return cups_print(queue_, job, format_, system_paper(), kJobTitle);
  }
  std::string queue_;
  CupsFormat format_;
};

}  // namespace

std::unique_ptr<PrintBackend> make_print_backend(const PrintTarget& target, PdfRunFiles& run,
                                                 std::string& error) {
  switch (target.kind) {
    case PrintKind::Pdf: return std::make_unique<PdfBackend>(target.where, run);
    case PrintKind::Cups: return std::make_unique<CupsBackend>(target.where, CupsFormat::kPdf);
    case PrintKind::CupsRaw: return std::make_unique<CupsBackend>(target.where, CupsFormat::kRaw);
    default: break;
  }
  error = "no print back end for this destination";
  return nullptr;
}

}  // namespace zp
