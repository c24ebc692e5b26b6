#include "datafiles/drive.h"

#include <optional>
#include <string>

#include "platform/files.h"

namespace zp {

bool ZULISDRIVE(const Context& ctx, std::string_view path) {
  const std::optional<std::string> dir = ctx.devices.map_path(path);
  return dir && directory_exists(*dir);
}

bool drive_root_ready(const Context& ctx, std::string_view path) {
  if (path.empty()) return false;
  // A native path ("/media/usb/") has no drive letter: its own directory is
  // what must be there.
  if (path[0] == '/') return ZULISDRIVE(ctx, path);
  const std::optional<std::string> root = ctx.devices.drive_path(path[0]);
  return root && directory_exists(*root);
}

std::string drive_root_pattern(std::string_view path) {
  if (!path.empty() && path[0] == '/') return std::string(path) + "*.*";
  return std::string(path.substr(0, 1)) + ":\\*.*";
}

}  // namespace zp
