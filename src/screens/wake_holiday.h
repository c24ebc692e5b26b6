// Alt-W on the browse screen: what the current person's wake-up calls do on
// a holiday. A window over rows 9-15, columns 10-69 offers " As set for all
// (...) " (the station's default named in the brackets), " Make them ",
// " Skip them " and " Move them ", opening on the rule that applies now; the
// choice writes, changes or removes the person's row in the wake-up rules
// (journal/holidays.h). The rule follows the record's name and pager number:
// after either changes, the default applies until it is set again.
#pragma once

#include "state/context.h"

namespace zp {

// With no current record: "No record selected" and a key. True.
bool WAKE_HOLIDAY(Context& ctx);

}  // namespace zp
