#include "datafiles/file_names.h"

#include "platform/files.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool name_char(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool has_drive(std::string_view s) { return s.size() >= 2 && letter(s[0]) && s[1] == ':'; }

}  // namespace

bool plain_file_name(std::string_view typed, bool dot) {
  const std::string trimmed = rtrim(typed);
  std::string_view name = trimmed;
  if (has_drive(name)) name.remove_prefix(2);
  if (name.empty()) return false;
  int dots = 0;
  for (char c : name) {
    if (c == '.') {
      ++dots;
    } else if (!name_char(c)) {
      return false;
    }
  }
  if (dots > (dot ? 1 : 0)) return false;
  return name != ".";
}

std::optional<std::string> station_file(const Context& ctx, std::string_view name) {
  if (has_drive(name)) {
    std::optional<std::string> root = ctx.devices.drive_path(name[0]);
    if (!root) return std::nullopt;
    return resolve(*root, std::string(name.substr(2)));
  }
  return resolve(ctx.dir, std::string(name));
}

}  // namespace zp
