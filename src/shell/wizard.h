// The start menu and the first-time setup wizard. With "INIT.DAT" present
// (and not in the non-stop mode) a three-line start menu offers to start,
// to run the modem setup again, or to quit. Without "INIT.DAT" the wizard
// tests COM1 to COM4, lets the operator confirm or correct a suggested port,
// tests it, sends a test page with several nines to the operator's own
// pager and asks whether it arrived; " No " or a failed dial suggests the
// next port and starts over. A confirmed page saves the port in "INIT.DAT"
// and every "MO" variable in "ZULMODEM.DAT".
#pragma once

#include "state/context.h"

namespace zp {

// True; or ends the program (Quit, Esc on the next-port screen).
bool STARTUP(Context& ctx);

// The next suggested port: 1 -> 2 -> 3 -> 4 -> 1; any other number stays.
int next_suggested_port(int port);

}  // namespace zp
