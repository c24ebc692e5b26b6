// Directory creation on the platform's file functions.
#include "platform/files.h"
#include "sys/system_routines.h"

namespace zp {

bool C_MKDIR(const std::string& path) { return !path.empty() && make_directory(path).ok; }

bool C_MKDIR(const DeviceMap& devices, std::string_view typed) {
  const auto path = devices.map_path(typed);
  return path && C_MKDIR(*path);
}

}  // namespace zp
