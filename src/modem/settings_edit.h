// The settings file as the two editors of it see it: the setup screen and
// the group editor read the file again when they open and write it when the
// operator is done. Both go through these two routines, the one place where
// an editor reads or saves "ZULMODEM.DAT".
//
// Opening: the file's variables are restored into memory. A missing file is
// no reason to stop: the editor works on the settings in memory and the save
// writes the file. A damaged file is reported on row 24 (a key goes on), the
// settings in memory stay as they are, and the save first keeps the damaged
// file as "ZULMODEM.BAD" so that nothing of it is lost.
//
// Saving: every "MO" variable is written as the new file (under the name
// "zulmodem.dat" the editors use; it finds the same file). A write that
// fails keeps the old file and shows the run-time error window: Retry tries
// again, Quit leaves the settings unsaved and ends the program through the
// main loop.
#pragma once

#include "state/context.h"

namespace zp {

struct SettingsEdit {
  bool damaged = false;  // the file could not be read when the editor opened
};

// Reads the settings file again for an editor.
SettingsEdit open_settings_edit(Context& ctx);

// Saves the settings after an editor; false when the operator chose Quit.
bool save_settings_edit(Context& ctx, const SettingsEdit& edit);

}  // namespace zp
