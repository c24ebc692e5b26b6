// The one way out of the program. Every end of the process passes through
// the close-down: it closes all tables, discards pending input fields and
// releases all variables, then unwinds to the entry point, which gives the
// terminal back and exits with the status.
#pragma once

#include "state/context.h"

namespace zp {

struct ProgramEnd {
  int status = 0;
};

// Closes down and ends the program with `status` (0 unless a command-line
// start reports a failure to the shell).
[[noreturn]] void close_down(Context& ctx, int status = 0);

}  // namespace zp
