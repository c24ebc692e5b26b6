// The modem settings file "ZULMODEM.DAT" and the first-time marker
// "INIT.DAT", both memory-variable files in the program directory.
//
// Restore is additive and limited to names beginning with "MO": every such
// variable in the file is created or overwritten, others in memory keep
// theirs, names in the file that do not begin with "MO" are ignored, and an
// "MO" name the program does not know is kept so that the next save writes
// it again. A known variable stored with another type makes the file damaged.
// Save rewrites the whole file from every "MO" variable that exists.
//
// At start-up a missing file is rebuilt with the defaults; a damaged one is
// renamed "ZULMODEM.BAD" (replacing an older one), the operator is told, and
// it is rebuilt the same way, so the station always starts with working
// settings.
#pragma once

#include <string_view>

#include "runtime/runtime.h"
#include "runtime/varstore.h"
#include "state/modem_settings.h"

namespace zp {

inline constexpr std::string_view kModemSettingsFile = "ZULMODEM.DAT";
inline constexpr std::string_view kDamagedSettingsFile = "ZULMODEM.BAD";
inline constexpr std::string_view kInitFile = "INIT.DAT";

bool modem_settings_exist(const std::string& dir);
// Restores the "MO" variables of the settings file, adding to those in memory.
DbStatus restore_modem_settings(VarStore& store, const std::string& dir);
// Writes every "MO" variable that exists as the new settings file. The setup
// screen and the group editor name it "zulmodem.dat"; both names find the
// same file.
DbStatus save_modem_settings(const VarStore& store, const std::string& dir,
                              std::string_view file = kModemSettingsFile);
// Writes every variable whose name begins with "MOPORT" (MOPORT alone) as "INIT.DAT".
DbStatus save_init_marker(const VarStore& store, const std::string& dir);

struct SettingsStart {
  bool rebuilt = false;  // the file was missing or unusable and was rebuilt (NODAT)
  DbStatus problem;     // why an existing file could not be used; ok when it was
  DbStatus saved;       // the writing of the rebuilt file: why it was not written, if it was not
};

// The rebuild: clear the screen, a 500 Hz tone of one clock tick, the
// rebuild values, save the file, "SETUP file reconstructed, ..." at row 1,
// column 1, and a silent pause of 100 ticks. When the file cannot be written
// the reason stands at row 2 during the pause and the settings stay in memory.
DbStatus rebuild_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                 const std::string& dir);

// Start-up: restore the settings file when it exists, clear the screen, and
// rebuild it when it was missing. A damaged or unreadable file is renamed
// "ZULMODEM.BAD", reported at rows 1 and 2 for three seconds, and rebuilt;
// when it cannot even be renamed it is left untouched and the rebuilt
// settings live in memory for this run only.
SettingsStart start_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                   const std::string& dir);

// Renames an unusable settings file "ZULMODEM.BAD", replacing an older one;
// false with the reason when it cannot.
bool set_aside_damaged_settings(const std::string& dir, std::string& reason);

}  // namespace zp
