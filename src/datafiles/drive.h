// The drive test of the backup, the restore and the transfer: whether a
// typed DOS directory ("A:\", "C:\SAVE\") stands for a usable directory.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// True when the typed path (ending in "\") names, through the device map, a
// directory that exists. An empty directory counts as ready: a freshly
// formatted diskette must be able to take a backup. A drive letter without
// a mapping, or a directory that is missing, is not ready.
bool ZULISDRIVE(const Context& ctx, std::string_view path);

// The root directory of the drive whose letter is the first character of
// the typed path ("A:\" for "A:\SAVE\"): ready when the drive is mapped and
// its directory exists. A native absolute path is ready when its
// directory exists.
bool drive_root_ready(const Context& ctx, std::string_view path);
// The pattern that the restore's drive test names: the drive's root ("A:\*.*"
// for "A:\SAVE\"), or a native directory's own ("/media/usb/*.*").
std::string drive_root_pattern(std::string_view path);

}  // namespace zp
