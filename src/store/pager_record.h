// The current pager record as the rest of the program sees it: the working
// copy that MEMDEC loads for the edit screens, the browse screen and the
// reports; the pager number and delay that the call routines dial; and the
// append of a new record.
#pragma once

#include <string>

#include "platform/db_status.h"
#include "state/context.h"

namespace zp {

// What the call routines read from the current pager record.
struct PagerLine {
  std::string beep_phone;  // BEEP_PHONE as stored
  std::string pdelay;      // PDELAY as stored, blanks included
  std::string name;        // NAME as stored (the batch call shows it)
};

// Loads every copy of the working copy (ctx.st.wc) from the current record
// of the current work area. At the end of the table (and with no table) the
// copies are blank: text of the field's width in blanks, empty dates, 0.
// Always true.
bool MEMDEC(Context& ctx);

// BEEP_PHONE, PDELAY and NAME of the current record, as stored (blanks at the end
// of the table).
PagerLine pager_line(Context& ctx);

// Appends a new pager record in one write: blank text, empty dates and 0 in
// every numeric field (stored as "0", so every reader sees 0: no entry armed,
// no wake-up day, no group). The new record is current and stays locked for
// this station. A refused append lock raises the network-error flag of the
// work area.
DbStatus append_pager_record(Context& ctx);

}  // namespace zp
