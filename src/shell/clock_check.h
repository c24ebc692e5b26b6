// The clock confirmation of every normal start: the running system date and
// time are shown until the operator presses a key; Y confirms them, any
// other key lets the operator type the right date and time, which are
// written into the system clock. The automatic paging service pages by this
// clock, so a wrong clock means missed or early pages.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// Shows the clock and asks for confirmation. False when the operator
// confirmed it (Y or y); true when the operator typed new values, whether or
// not the system took them (the screen says which). The language argument
// is always 2 and selects nothing: only the English texts exist.
bool CHKDATE(Context& ctx, int language);

// The acceptance of the time field: "00:00:00" to "23:59:59" compared as
// text, with minutes and seconds below 60.
bool time_text_acceptable(const std::string& text);

}  // namespace zp
