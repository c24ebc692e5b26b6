/*
 * Names this station by short host name and input terminal, and gives its process number.
 */
#include "platform/process.h"

#include <limits.h>
#include <unistd.h>

#include <string_view>

namespace zp {

std::string station_id() {
  char host[HOST_NAME_MAX + 1] = {};
  std::string id = ::gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string();
  // Without a dot, find gives npos and the name stays whole; "till3.shop" becomes "till3".
  id = id.substr(0, id.find('.'));
  if (id.empty()) id = "-";
  const char* tty = ::ttyname(STDIN_FILENO);
  std::string_view device = tty ? std::string_view(tty) : std::string_view("-");
  if (device.rfind("/dev/", 0) == 0) device.remove_prefix(5);
  return id + "/" + std::string(device);
}

std::int64_t process_id() { return static_cast<std::int64_t>(::getpid()); }

}  // namespace zp
