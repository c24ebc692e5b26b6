// The device map: which Linux device or directory stands behind each DOS
// name the station speaks of (COM1..COM9, LPT1, LPT2, drive letters). It is
// read from the plain-text file DEVICES.CFG in the program directory, one
// `NAME=value` a line, "#" starting a comment, names without regard to case;
// lines that make no sense are ignored. Names without an entry get the
// defaults: COMn is /dev/ttyS(n-1), LPT1 and LPT2 are /dev/lp0 and /dev/lp1,
// drive C: is the user's home directory from the password database, and any
// other drive is not ready. LOCKDIR names the directory of the serial ports'
// lock files (/var/lock by default).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zp {

inline constexpr const char* kDevicesFile = "DEVICES.CFG";

class DeviceMap {
 public:
  // The defaults alone.
  DeviceMap();
  // The map of DEVICES.CFG in `dir` (found without regard to case); the
  // defaults when the file is missing or unreadable.
  static DeviceMap load(const std::string& dir);
  // The map of the file's text.
  static DeviceMap parse(std::string_view text);

  // The device of COMn; nothing for n outside 1-9.
  std::optional<std::string> com_device(int n) const;
  // The device of a printer port ("LPT1", "lpt2", "COM3", or any name that
  // has an entry); nothing when the name is unknown.
  std::optional<std::string> printer_device(std::string_view name) const;
  // The directory behind a drive letter; nothing when the drive is not ready.
  std::optional<std::string> drive_path(char letter) const;
  // A typed path as a native one: "A:\", "C:\ZULPAGER" and "c:work\x.txt" go
  // through the drive map with backslashes turned into slashes; a path that
  // starts with "\" is on drive C:; a native absolute path ("/media/usb/")
  // stays as it is; other relative paths only get slashes for backslashes.
  // Nothing when the drive is not ready.
  std::optional<std::string> map_path(std::string_view typed) const;
  // The directory of the serial ports' UUCP lock files: LOCKDIR, else
  // /var/lock.
  std::string lock_directory() const;

 private:
  std::optional<std::string> entry(const std::string& upper_name) const;

  std::map<std::string, std::string> entries_;  // upper-case name -> value
  std::optional<std::string> home_;             // the default of drive C:
};

// The text of the commented DEVICES.CFG that the build delivers.
std::string default_devices_cfg();

}  // namespace zp
