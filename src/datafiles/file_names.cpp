/*
 * Checks typed file names and turns them into paths. ask_plain_name hands plain_file_name to the
 * form as the field's check, and station_file later places the accepted name. station_file looks
 * at the drive letter only and tests no other character, so the name has to pass plain_file_name
 * first.
 */
#include "datafiles/file_names.h"

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"

namespace zp {

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool name_char(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool has_drive(std::string_view s) { return s.size() >= 2 && letter(s[0]) && s[1] == ':'; }

}  // namespace

bool plain_file_name(std::string_view typed, bool dot) {
  // The view below points into this string, which must therefore live until the return.
  const std::string trimmed = rtrim(typed);
  std::string_view name = trimmed;
  // "A:LIST.TXT" is checked as "LIST.TXT"; "A:" alone leaves nothing and is refused, and a second
  // colon fails as a character.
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
  // With `dot`, "A.B" counts 1 and passes, while ".." counts 2 and fails.
  if (dots > (dot ? 1 : 0)) return false;
  // A lone "." passes the count but names a directory.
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

std::string ask_plain_name(Context& ctx, const std::string& prompt, const std::string& hint,
                           std::size_t width, bool dot) {
  Console& con = ctx.rt.con;
  con.say(6, 1, hint);
  con.say(5, 1, prompt);
  // The blanks give the field its full width; rtrim takes the unused ones off again at the end.
  Value name = Value::text(std::string(width, ' '));
  Form form(ctx.rt);
  form.add(field_on(5, 1 + static_cast<int>(prompt.size()), "FILENAME", name,
                    std::string(width, '!'),
                    [dot](const Value& v) { return plain_file_name(v.str(), dot); }));
  form.read();
  return rtrim(name.str());
}

}  // namespace zp
