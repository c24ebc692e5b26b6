// The holiday screen of Station Options (help topic 25): the holidays in
// date order from the current month on (an every-year holiday under its
// next date; holidays past, that date only, after them), with Ins to add,
// Enter to change, Del to delete, I to import from a file, G for the rules
// of the groups and W for the default rule of wake-up calls. On Esc the
// station removes the deleted rows, and the wake-up rules of records that
// no longer exist, when it can have the tables to itself.
#pragma once

#include "state/context.h"

namespace zp {

void holiday_screen(Context& ctx);

}  // namespace zp
