// Paging outside the schedule, two commands of the browse screen's bar:
// " Manual " pages a typed pager number with a typed return number, without
// a record in the table, and keeps the line open until a key; " Tel-Bug "
// pages the current record's pager with one of its return numbers again and
// again, two minutes apart, up to nine times.
//
// Both return to the command bar, which redraws the whole screen. Both ask
// with confirm mode on and give back the mode that was in force before.
#pragma once

#include "state/context.h"

namespace zp {

// Browse command 14. Clears the screen, asks for the pager and return
// numbers (the pager number starts as the current record's) and the delay,
// and dials through MANDIAL; a blank return number dials nothing. True.
bool manual_page(Context& ctx);

// Browse command 15. Asks for the entry whose return number to send and how
// many calls (1-9, five offered), asks "Continue?", then calls, each next
// call due a little over two minutes after the previous one ended, showing
// the time, the next call and the count on row 24, until the last call or
// Esc between calls. With no current record: "No record selected" and
// nothing else. True.
bool tel_bug(Context& ctx);

}  // namespace zp
