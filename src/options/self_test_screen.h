// Station Options, " Self-test page ": the settings of the daily self-test
// page (modem/self_test.h) and a test sent at once. Help topic 24.
//
// Row 3 "Daily self-test page:" with " No " / " Yes "; row 5 "Time of the
// test (HH:MM): " ("##:##", 00:00 to 23:59); row 6 "House pager number: "
// (22 positions, upper case); row 8 "Send what?:" with " A Number " /
// " System Date & Time " and the number's field, as the wake-up screen asks
// it; row 10 the delay, chosen in the delay menu of manual paging; row 12
// "Last test: " with its date, time, station and result; row 13 the note
// that without modem answers a test can only fail when the port fails (while
// MOANSWERS is 0). The settings are saved, then row 15 offers
// " Send test now " and " Done ": a test sent now is claimed as the
// service's is, so that two stations sending at once make one test, and its
// texts stand on rows 23 and 24 as a page's do.
//
// Floor: a room.
#pragma once

#include "state/context.h"

namespace zp {

void self_test_screen(Context& ctx);

}  // namespace zp
