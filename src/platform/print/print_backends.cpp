// Loading the print modules: the module of the target's kind is opened (once
// for the process; it is never unloaded, as its back ends may outlive any
// one destination) by the module loader, and its entry point makes the back
// end.
#include "platform/print/print_backends.h"

#include <utility>

#include "platform/modules.h"
#include "platform/print/print_module.h"

namespace zp {

namespace {

struct Module {
  const char* file;
  const char* purpose;       // what cannot be done without it
  const char* main_package;  // the package of the library it stands on
};

constexpr Module kPdf{kPdfModule, "Printing to PDF", "libcairo2"};
constexpr Module kCups{kCupsModule, "Printing through CUPS", "libcups2"};

// The module's entry point, or null with the operator's message.
PrintModuleEntry load(const Module& module, std::string& error) {
  return reinterpret_cast<PrintModuleEntry>(
      load_module_entry(module.file, kPrintModuleEntry, module.purpose, module.main_package, error));
}

}  // namespace

std::unique_ptr<PrintBackend> make_print_backend(const PrintTarget& target, PdfRunFiles& run,
                                                 std::string& error) {
  const Module* module = nullptr;
  switch (target.kind) {
    case PrintKind::Pdf: module = &kPdf; break;
    case PrintKind::Cups:
    case PrintKind::CupsRaw: module = &kCups; break;
    default:
      error = "no print back end for this destination";
      return nullptr;
  }
  const PrintModuleEntry entry = load(*module, error);
  if (!entry) return nullptr;
  return std::unique_ptr<PrintBackend>(entry(target, run, error));
}

}  // namespace zp
