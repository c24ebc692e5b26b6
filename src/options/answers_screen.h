// The " Answers from modem " screen of the Station Options: whether the
// station reads the modem's answers after each dial (MOANSWERS), how often
// and how far apart the service dials a busy line or one without dial tone
// again (MORETRIES, MORETRYGAP), and how many rows the dial journal takes
// before a new one is started (MOJRNMAX). It reads the settings file when
// it opens, saves it when the operator is done, and tells which parts of
// the modem set-up command keep result codes from being reported.
#pragma once

#include "state/context.h"

namespace zp {

void modem_answers_screen(Context& ctx);

}  // namespace zp
