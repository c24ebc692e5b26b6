// The modem settings: every program-wide variable whose name begins with
// "MO", as typed members, and the one table that maps each of their file
// names (MOPORT, MOTAG3NAM, ...) to its member in a variable store. The
// settings file that holds them is modem/settings_file.h.
//
// The members keep exactly what was stored or typed: command strings are
// sent as they stand, MORINGDIAL keeps its 14 characters, and a MOPORT
// outside 1-9 stays as it is (opening that port later fails; nothing else).
// A character setting never holds a control character: one in the settings
// file would reach a modem command line, so the store refuses it there.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "runtime/values/dates.h"
#include "runtime/varstore.h"
#include "runtime/xbase/mem_file.h"

namespace zp {

inline constexpr int kTagGroups = 18;

struct ModemSettings {
  // Starts with the rebuild values; the group dates are empty and the group
  // times blank until a rebuild or a restore gives them.
  ModemSettings();

  double MOPORT;           // COM port number
  std::string MODHANG;     // hang-up command
  double MOAUTOSPED;       // pacing count of the automatic service, 0..9999
  std::string MODINIT;     // modem set-up command
  std::string MOVOLUME;    // speaker command; "M0..." also silences the PC speaker
  std::string MOS11;       // touch-tone speed command
  std::string MOWAIT;      // delay definitions command
  std::string MOCALLWAIT;  // kept, read by nothing
  std::string MORINGDIAL;  // 14 characters, kept, read by nothing

  // The tag groups: group n (1..18) is at index n - 1.
  std::array<std::string, kTagGroups> MOTAGNAM;  // MOTAGnNAM: name, 25 characters
  std::array<std::string, kTagGroups> MOTAG;     // MOTAGn: return number, 20 characters
  std::array<Date, kTagGroups> MOTAGD;           // MOTAGnD: page date
  std::array<std::string, kTagGroups> MOTAGT;    // MOTAGnT: page time "HH:MM"
  std::array<double, kTagGroups> MOTAGS;         // MOTAGnS: 1 a scheduled page is pending, 0 none

  // They reach the settings file only because their names begin with "MO".
  double MONOCHROME = 0;           // the adapter class of a monochrome display
  std::optional<double> MODSETS;   // exists once the first-time setup created it
};

// What this station last read from the settings file or wrote to it: every
// "MO" variable as it stood then, and the file's stamp. A save compares the
// variables in memory with these to tell what this station has changed
// since; the stamp tells whether the file has changed since.
struct SettingsSeen {
  std::vector<MemVar> vars;
  FileStamp stamp;
};

// Gives every variable of the settings file its rebuild value: MOPORT 3, the
// default commands, blank group names and numbers, status 0, and the date
// and first five characters of the time of `when` for every group.
// MONOCHROME and MODSETS are left alone.
void set_rebuild_values(ModemSettings& s, const DateTime& when);

// The file name of a group variable: tag_variable_name(3, "NAM") is "MOTAG3NAM".
std::string tag_variable_name(int group, const char* suffix);

// Binds every settings variable to its member, under its file name. The
// settings must outlive the store's bindings.
void bind_modem_settings(VarStore& store, ModemSettings& s);

}  // namespace zp
