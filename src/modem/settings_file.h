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
// Several stations may share the file, so every save goes through one
// update: the exclusive lock on the file (a bounded wait), the file read
// again, only what this station changed since it last read the file laid
// over it, then the whole file written through a temporary file and a
// rename, and the lock released; the station's variables then equal the
// file. A save therefore never undoes another station's change. A file found
// damaged there is kept as "ZULMODEM.BAD", the operator is told, and the
// station's values replace it.
//
// At start-up a missing file is rebuilt with the defaults; a damaged one is
// renamed "ZULMODEM.BAD" (replacing an older one), the operator is told, and
// it is rebuilt the same way, so the station always starts with working
// settings.
#pragma once

#include <functional>
#include <string_view>

#include "runtime/runtime.h"
#include "runtime/varstore.h"
#include "state/context.h"
#include "state/modem_settings.h"

namespace zp {

inline constexpr std::string_view kModemSettingsFile = "ZULMODEM.DAT";
inline constexpr std::string_view kDamagedSettingsFile = "ZULMODEM.BAD";
inline constexpr std::string_view kInitFile = "INIT.DAT";

bool modem_settings_exist(const std::string& dir);
// Restores the "MO" variables of the settings file, adding to those in memory.
DbStatus restore_modem_settings(VarStore& store, const std::string& dir);

// The same, remembering in `seen` what was read (and the file's stamp). A
// missing file gives NotFound: `seen` then holds the values in memory and no
// stamp, so the next save writes them all. A damaged file changes nothing.
DbStatus read_modem_settings(VarStore& store, const std::string& dir, SettingsSeen& seen);
// The station's own: into ctx.st.mo, remembered in ctx.st.mo_seen. A screen
// that edits the settings calls it when it opens.
DbStatus read_modem_settings(Context& ctx);
// True when the file is no longer the one `seen` describes (replaced,
// resized, touched, created or removed).
bool modem_settings_changed(const std::string& dir, const SettingsSeen& seen);

// A change made under the lock, after the file has been read again and this
// station's own changes laid over it (a claim of a group page). It returns
// whether it changed anything; when neither it nor this station changed
// anything, the file is left as it stands.
using SettingsEdit = std::function<bool()>;

// The update of the settings file: lock, read again, lay over it what this
// station changed since `last_read`, run `edit`, write the whole file, unlock.
// `last_read` then describes the new file. The lock is awaited for at most a
// few seconds; when it is not had (LockFailed), or the file cannot be read or
// written, the file stays as it was, and so do the station's variables. The
// setup screen and the group editor name the file "zulmodem.dat"; both names
// find the same file.
DbStatus save_modem_settings(Runtime& rt, VarStore& store, const std::string& dir,
                              SettingsSeen& last_read, std::string_view file = kModemSettingsFile,
                              const SettingsEdit& edit = {});
// The station's own, against what it last read (ctx.st.mo_seen). A screen
// that read the settings when it opened saves with this; on a failure it
// shows the run-time error window with the status's message.
DbStatus save_modem_settings(Context& ctx, std::string_view file = kModemSettingsFile);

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
                                 const std::string& dir, SettingsSeen& seen);

// Start-up: restore the settings file when it exists, clear the screen, and
// rebuild it when it was missing. A damaged or unreadable file is renamed
// "ZULMODEM.BAD", reported at rows 1 and 2 for three seconds, and rebuilt;
// when it cannot even be renamed it is left untouched and the rebuilt
// settings live in memory for this run only.
// `seen` receives what was read or written.
SettingsStart start_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                   const std::string& dir, SettingsSeen& seen);

}  // namespace zp
