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

// Asks for a plain name on row 5 after the prompt, with the hint on row 6:
// an upper-cased field of `width` characters that keeps the cursor until
// the name is plain (with a "." when `dot`). The name without trailing
// blanks.
std::string ask_plain_name(Context& ctx, const std::string& prompt, const std::string& hint,
                           std::size_t width, bool dot);

}  // namespace zp
