// Manual and repeated paging's routines in the modem: the manual call of a
// typed pager number (MANDIAL), which keeps the line open until the
// operator presses a key, and the clock arithmetic of the repeated page
// (ZULMINUTES).
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// "Dialing...." on row 23; the dial command "ATDT" + number + delay commas
// + return number, cut at 39 characters, then "#"; "Press a key to hangup"
// on row 24 and a key, however long; then the hang-up and a second's pause.
// A blank pager number is not dialed ("No pager number to dial" on row 23)
// but the key wait and the hang-up still follow. True.
bool MANDIAL(Context& ctx, const std::string& number, const std::string& delay,
             const std::string& return_number);

// The time text "HH:MM:SS" moved forward by a number of minutes (below 60):
// the hour goes up by one when the minutes pass 59 and is not wrapped at
// 24 ("23:59:10" and 2 give "24:01:10"); the seconds stay as given.
std::string ZULMINUTES(const std::string& time, int minutes);

}  // namespace zp
