// The program's loadable modules: shared objects of its own that stand on
// libraries the program does not need to start (the print back ends, the
// iCalendar reader). A module is looked for beside the executable, then in
// ../libexec/zulpager beside it (the installed layout, which the build tree
// keeps as well), opened once for the process and never unloaded.
#pragma once

#include <string>
#include <string_view>

namespace zp {

inline constexpr const char* kModuleDir = "../libexec/zulpager";

// The entry point `symbol` of the module `file`, or null with the
// operator's message in `error`: `purpose` says what cannot be done without
// it, `main_package` which Debian package its library comes in, unless the
// loader names a library of another known package.
void* load_module_entry(const char* file, const char* symbol, std::string_view purpose,
                        std::string_view main_package, std::string& error);

// What the operator is told when a module did not load: "`purpose` needs
// PACKAGE: " and the loader's reason, PACKAGE being the Debian package of the
// library the reason names first, else `main_package`.
std::string module_failure(std::string_view purpose, std::string_view main_package,
                           std::string_view loader_error);

}  // namespace zp
