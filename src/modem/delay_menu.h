// The delay menu "Pager Delays": how long the modem pauses after the pager
// answers before it sends the return number, as dial-string commas (two
// seconds each) or "@" (wait for a quiet answer). Nine choices at column 12,
// rows 7 to 15, in an exploding box over rows 4-17, columns 10-25, in
// "W+/B", with the help line on row 24 and help topic 4.
//
// SET_DELAY serves the record editor: it opens on the record's stored
// delay, writes the choice into the record's PDELAY and SECDELAY, and shows
// it at row 7, column 47. SET_DELAY2 serves manual paging: it opens on
// " 12 seconds " and leaves the choice in MPDELAY only. Both set DELTIME to
// " seconds ".
//
// Esc: in SET_DELAY a record that holds a delay keeps it (MPDELAY takes its
// commas), since Esc means cancel and must not throw away the operator's
// choice; a record without one gets the first choice, ",," and " 4". In
// SET_DELAY2 Esc gives the first choice.
#pragma once

#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// The delay menu for the record being edited (current in the current work
// area and locked by the caller): puts PDELAY and SECDELAY into the record
// (written when the caller releases its lock) and sets MPDELAY and DELTIME.
// A put the table refuses is shown on row 24. True.
bool SET_DELAY(Context& ctx);

// The delay of a record that holds none, as SET_DELAY gives it on Esc: the
// first choice, PDELAY ",," and SECDELAY " 4".
struct PagerDelay {
  const char* commas;
  const char* seconds;
};
PagerDelay default_pager_delay();
// The delay menu for manual paging: writes only MPDELAY and DELTIME. True.
bool SET_DELAY2(Context& ctx);

// The seconds text (" 4" .. "18", "AT") of the choice whose delay commas
// these are, blanks at the end ignored; empty when no choice has them.
std::string delay_seconds_of(std::string_view commas);

}  // namespace zp
