// This build prints to devices and files only: the PDF and CUPS
// destinations answer that they are not available, so the readiness test
// says so and nothing is printed to them.
#include "platform/print_backends.h"

namespace zp {

std::unique_ptr<PrintBackend> make_print_backend(const PrintTarget& target, std::string& error) {
  error = target.kind == PrintKind::Pdf ? "PDF output not in this build"
                                        : "CUPS printing not in this build";
  return nullptr;
}

}  // namespace zp
