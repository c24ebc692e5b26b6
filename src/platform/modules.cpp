/*
 * Loads one of the program's own shared objects and hands back an entry point from it, or null
 * with a message for the operator. The search starts from the executable's directory, so neither
 * the current directory nor the loader's search path decides which module is found. When the
 * loader refuses, its reason is matched against a small table so that the message can name a
 * package.
 */
#include "platform/modules.h"

#include <dlfcn.h>

#include <utility>

#include "platform/db_file.h"
#include "platform/files.h"

namespace zp {

namespace {

// The Debian packages of the libraries the modules link, by the start of the
// library's file name as the loader names it.
constexpr std::pair<std::string_view, std::string_view> kLibraryPackages[] = {
    {"libcairo", "libcairo2"},         {"libfreetype", "libfreetype6"},
    {"libfontconfig", "libfontconfig1"}, {"libcups", "libcups2"},
    {"libical", "libical3"},
};

}  // namespace

std::string module_failure(std::string_view purpose, std::string_view main_package,
                           std::string_view loader_error) {
  std::string_view package = main_package;
  std::size_t first = std::string_view::npos;
  for (const auto& [library, name] : kLibraryPackages) {
    const std::size_t at = loader_error.find(library);
    // A library the text does not name gives npos, which is never below first, so only a real
    // match can win, and the earliest in the text does.
    if (at < first) {
      first = at;
      package = name;
    }
  }
  return std::string(purpose) + " needs " + std::string(package) + ": " + std::string(loader_error);
}

void* load_module_entry(const char* file, const char* symbol, std::string_view purpose,
                        std::string_view main_package, std::string& error) {
  std::string exe;
  if (const FileResult r = executable_path(exe); !r) {
    error = std::string(purpose) + " needs the program's own path: " + r.message;
    return nullptr;
  }
  const std::string dir = directory_of(exe);
  const std::string beside = dir + "/" + file;
  const std::string in_lib = dir + "/" + kModuleDir + "/" + file;
  // A module beside the executable goes before the one in the installed layout.
  const std::string& path = file_exists(beside) ? beside : in_lib;
  if (!file_exists(path)) {
    error = std::string(purpose) + " needs " + file + ", found neither in " + dir + " nor in " + dir +
            "/" + kModuleDir;
    return nullptr;
  }
  // RTLD_NOW resolves the functions at once, so a missing one fails here, where it can be
  // reported, and not in the middle of a later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = module_failure(purpose, main_package, why ? why : path);
    return nullptr;
  }
  void* entry = ::dlsym(handle, symbol);
  if (!entry) error = path + " is no module of this program (no " + symbol + ")";
  return entry;
}

}  // namespace zp
