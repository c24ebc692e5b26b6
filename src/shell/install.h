// The installation to a hard disk (the INSTALL word of the command line):
// the operator picks a drive C-Z, confirms, and every file of the program
// directory is copied into the directory ZULPAGER of that drive (the drive
// letter goes through the device map). Data that already stands at the
// target is kept: the pager table, its index, the other tables and the
// device map (the delivered files that are the operator's data), the modem
// settings and the first-time marker are never copied over; everything else
// is refreshed.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"

namespace zp {

enum class InstallOutcome {
  Declined,   // the operator did not confirm: the normal start goes on
  Installed,  // copied; the start instructions stand on the screen
  Failed,     // confirmed, but a copy failed; the message has been shown
};

// The files that an installation never copies over when they already stand
// at the target.
const std::vector<std::string>& install_kept_files();

// Runs the installation screen. After Installed or Failed the caller ends
// the process (this routine cannot change the caller's directory, so the
// final screen tells the operator where to start the program).
InstallOutcome INSTALL(Context& ctx);

}  // namespace zp
