// The file names an operator types for the export and import: a name and
// nothing more, so that a typed name never reaches outside the directory
// it is meant for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// True for letters, digits, "_" and "-", at most one "." (none when `dot`
// is false), optionally after a drive letter and a colon; trailing blanks
// are ignored. "/", "\", "..", inner blanks and an empty name are refused.
bool plain_file_name(std::string_view typed, bool dot);

// Where a plain name stands: in the program directory, or on the drive its
// letter names (through the device map). Nothing when that drive is not
// ready.
std::optional<std::string> station_file(const Context& ctx, std::string_view name);

}  // namespace zp
