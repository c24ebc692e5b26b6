// The CUPS print module (zulpager-cups.so): each job to a CUPS queue, as a
// PDF document or as the bytes printed.
#include <utility>

#include "platform/print/cups_print.h"
#include "platform/print/gathering_backend.h"
#include "platform/print/paper.h"
#include "platform/print/print_module.h"

namespace zp {
namespace {

constexpr const char* kJobTitle = "Zulmark Pager";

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
}  // namespace zp

extern "C" zp::PrintBackend* zulpager_print_backend(const zp::PrintTarget& target, zp::PdfRunFiles&,
                                                    std::string& error) {
  switch (target.kind) {
    case zp::PrintKind::Cups: return new zp::CupsBackend(target.where, zp::CupsFormat::kPdf);
    case zp::PrintKind::CupsRaw: return new zp::CupsBackend(target.where, zp::CupsFormat::kRaw);
    default: break;
  }
  error = "the CUPS module prints to CUPS queues only";
  return nullptr;
}
