// Reading DEVICES.CFG, the defaults, and mapping typed DOS paths.
#include "platform/devices.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/files.h"

namespace zp {

namespace {

constexpr std::size_t kDevicesFileLimit = 64 * 1024;

// The carriage return counts as blank because parse() splits at line feeds only; without it, a
// file with DOS line ends would leave one on every value.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The name as the map keeps it ("COM1", "LPT1", "A:"); empty when the name is
// not one the map can hold.
std::string normalise_name(std::string_view name) {
  // "a" and "a:" both become "A:", the key that drive_path() looks up.
  if (name.size() == 1 && is_letter(name[0])) return std::string(1, upper_char(name[0])) + ":";
  if (name.size() == 2 && is_letter(name[0]) && name[1] == ':')
    return std::string(1, upper_char(name[0])) + ":";
  std::string out;
  for (char c : name) {
    // One other character voids the whole name, so "LPT-1" gives an empty result, not "LPT1".
    if (!is_letter(c) && !is_digit(c)) return {};
    out += upper_char(c);
  }
  return out;
}

bool has_control_characters(std::string_view s) {
  // The bytes are taken as unsigned: as signed values those from 0x80 up would be negative, fall
  // below 0x20 and get UTF-8 paths refused.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::optional<std::string> home_directory() {
  const passwd* pw = ::getpwuid(::getuid());
  if (!pw || !pw->pw_dir || !*pw->pw_dir) return std::nullopt;
  // Copied at once, since getpwuid() returns storage that a later password lookup may overwrite.
  return std::string(pw->pw_dir);
}

std::string slashes(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// The root directory of a drive joined with the rest of a typed path.
std::string join_root(std::string root, std::string rest) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (rest.empty()) return root;
  if (rest.front() != '/') rest.insert(rest.begin(), '/');
  // With root "/" the rest already carries its slash, so it stands alone; "/media/usb/" and
  // "x.txt" give "/media/usb/x.txt".
  return root == "/" ? rest : root + rest;
}

}  // namespace

DeviceMap::DeviceMap() : home_(home_directory()) {}

DeviceMap DeviceMap::load(const std::string& dir) {
  std::string text;
  if (!read_file(resolve(dir, kDevicesFile), text, kDevicesFileLimit)) return DeviceMap();
  return parse(text);
}

DeviceMap DeviceMap::parse(std::string_view text) {
  DeviceMap map;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    // A "#" starts a comment anywhere in the line, so a value cannot contain one.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // The first "=" divides the line; later ones belong to the value.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = normalise_name(trim(line.substr(0, eq)));
    const std::string_view value = trim(line.substr(eq + 1));
    // A skipped line leaves the default, or an earlier line's entry, in force.
    if (name.empty() || value.empty() || has_control_characters(value)) continue;
    // When a name comes twice, spelled in either case, the last usable line wins.
    map.entries_[name] = std::string(value);
  }
  return map;
}

// The lookup is exact, so callers must pass the name in the form normalise_name() gives.
std::optional<std::string> DeviceMap::entry(const std::string& upper_name) const {
  const auto it = entries_.find(upper_name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> DeviceMap::com_device(int n) const {
  if (n < 1 || n > 9) return std::nullopt;
  if (auto e = entry("COM" + std::to_string(n))) return e;
  // DOS counts ports from 1 and Linux from 0: COM3 is /dev/ttyS2.
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::optional<std::string> DeviceMap::printer_device(std::string_view name) const {
  const std::string key = normalise_name(trim(name));
  if (key.empty()) return std::nullopt;
  if (auto e = entry(key)) return e;
  if (key == "LPT1") return "/dev/lp0";
  if (key == "LPT2") return "/dev/lp1";
  // Exactly one digit may follow: "COM5" gives /dev/ttyS4, "COM0" is turned down by com_device(),
  // and "COM10" works only through an entry.
  if (key.size() == 4 && key.compare(0, 3, "COM") == 0 && is_digit(key[3]))
    return com_device(key[3] - '0');
  return std::nullopt;
}

std::optional<std::string> DeviceMap::drive_path(char letter) const {
  if (!is_letter(letter)) return std::nullopt;
  const char drive = upper_char(letter);
  if (auto e = entry(std::string(1, drive) + ":")) return e;
  // An entry for C: has already won by here; without a known home directory the drive is not
  // ready.
  if (drive == 'C') return home_;
  return std::nullopt;
}

std::optional<std::string> DeviceMap::map_path(std::string_view typed) const {
  if (!typed.empty() && typed.front() == '/') return std::string(typed);
  // There is no current directory for each drive: "c:work\x.txt" loses its first two characters
  // and is joined to the drive's root just as "c:\work\x.txt" is.
  if (typed.size() >= 2 && is_letter(typed[0]) && typed[1] == ':') {
    auto root = drive_path(typed[0]);
    if (!root) return std::nullopt;
    return join_root(*root, slashes(typed.substr(2)));
  }
  if (!typed.empty() && typed.front() == '\\') {
    auto root = drive_path('C');
    if (!root) return std::nullopt;
    return join_root(*root, slashes(typed));
  }
  return slashes(typed);
}

std::string DeviceMap::lock_directory() const {
  // Trailing slashes are dropped, though "/" itself stays.
  std::string dir = entry("LOCKDIR").value_or("/var/lock");
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string default_devices_cfg() {
  // The active lines repeat the defaults built into com_device() and printer_device(), so deleting
  // one changes nothing; a default changed there must be changed here too. C: stays commented out
  // because its default depends on the user.
  return
      "# DEVICES.CFG: the devices and directories behind the DOS names that the\n"
      "# paging station uses. One NAME=value a line; \"#\" starts a comment; names\n"
      "# are read without regard to case. A name without a line here keeps its\n"
      "# default, shown below.\n"
      "#\n"
      "# Serial ports (the modem, or a serial printer). COM1 to COM9 default to\n"
      "# /dev/ttyS0 to /dev/ttyS8; a USB modem is usually /dev/ttyUSB0 or /dev/ttyACM0.\n"
      "COM1=/dev/ttyS0\n"
      "COM2=/dev/ttyS1\n"
      "COM3=/dev/ttyS2\n"
      "COM4=/dev/ttyS3\n"
      "#COM1=/dev/ttyUSB0\n"
      "#\n"
      "# The directory of the serial ports' lock files (LCK..ttyS0), which dial-out\n"
      "# programs share so that one modem serves one program at a time.\n"
      "#LOCKDIR=/var/lock\n"
      "#\n"
      "# Printer ports: a printer device, or a file name to print into a file.\n"
      "LPT1=/dev/lp0\n"
      "LPT2=/dev/lp1\n"
      "#LPT1=/dev/usb/lp0\n"
      "#\n"
      "# Drive letters for backup, restore, export, import and install, each a\n"
      "# directory. Drive C: is your home directory unless a line here names\n"
      "# another; a drive without a line is a drive that is not ready.\n"
      "#A:=/media/floppy\n"
      "#C:=/home/station\n"
      "#D:=/media/usb\n";
}

}  // namespace zp
