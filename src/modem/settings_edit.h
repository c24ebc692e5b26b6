// The settings file as the two editors of it see it: the setup screen and
// the group editor read the file again when they open and save it when the
// operator is done. Both go through these two routines, the one place where
// an editor reads or saves "ZULMODEM.DAT".
//
// Opening: the file's variables are read into memory and remembered as what
// this station last read. A missing file is no reason to stop: the editor
// works on the settings in memory and the save writes the file. A damaged
// file is reported on row 24 (a key goes on) and the settings in memory stay
// as they are; the save keeps the damaged file as "ZULMODEM.BAD" and writes
// the station's values.
//
// Saving: through the settings update (settings_file.h), which writes only
// what this station changed over what another station may have saved since
// (under the name "zulmodem.dat" the editors use; it finds the same file). A
// save that fails keeps the old file and shows the run-time error window:
// Retry tries again, Quit leaves the settings unsaved and ends the program
// through the main loop.
#pragma once

#include "state/context.h"

namespace zp {

// Reads the settings file again for an editor.
void open_settings_edit(Context& ctx);

// Saves the settings after an editor; false when the operator chose Quit.
bool save_settings_edit(Context& ctx);

}  // namespace zp
