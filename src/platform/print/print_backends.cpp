// Loading the print modules: the module of the target's kind is opened (once
// for the process; it is never unloaded, as its back ends may outlive any
// one destination) from beside the executable or ../libexec/zulpager beside it,
// and its entry point makes the back end.
#include "platform/print/print_backends.h"

#include <dlfcn.h>

#include <utility>

#include "platform/db_file.h"
#include "platform/files.h"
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

// The Debian packages of the libraries the modules link, by the start of the
// library's file name as the loader names it.
constexpr std::pair<std::string_view, std::string_view> kLibraryPackages[] = {
    {"libcairo", "libcairo2"},         {"libfreetype", "libfreetype6"},
    {"libfontconfig", "libfontconfig1"}, {"libcups", "libcups2"},
};

// The module's entry point, or null with the operator's message.
PrintModuleEntry load(const Module& module, std::string& error) {
  std::string exe;
  if (const FileResult r = executable_path(exe); !r) {
    error = std::string(module.purpose) + " needs the program's own path: " + r.message;
    return nullptr;
  }
  const std::string dir = directory_of(exe);
  const std::string beside = dir + "/" + module.file;
  const std::string in_lib = dir + "/" + kPrintModuleDir + "/" + module.file;
  const std::string& path = file_exists(beside) ? beside : in_lib;
  if (!file_exists(path)) {
    error = std::string(module.purpose) + " needs " + module.file + ", found neither in " + dir +
            " nor in " + dir + "/" + kPrintModuleDir;
    return nullptr;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = print_module_failure(module.purpose, module.main_package, why ? why : path);
    return nullptr;
  }
  auto entry = reinterpret_cast<PrintModuleEntry>(::dlsym(handle, kPrintModuleEntry));
  if (!entry) error = path + " is no print module of this program (no " + kPrintModuleEntry + ")";
  return entry;
}

}  // namespace

std::string print_module_failure(std::string_view purpose, std::string_view main_package,
                                 std::string_view loader_error) {
  std::string_view package = main_package;
  std::size_t first = std::string_view::npos;
  for (const auto& [library, name] : kLibraryPackages) {
    const std::size_t at = loader_error.find(library);
    if (at < first) {
      first = at;
      package = name;
    }
  }
  return std::string(purpose) + " needs " + std::string(package) + ": " + std::string(loader_error);
}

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
