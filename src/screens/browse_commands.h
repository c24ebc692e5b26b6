// The browse screen's own commands, each on the current record of the pager
// table (work area A): " Delete " with its picture, " Page ", " Status " and
// the frame of " Reports ". The command bar (browse.cpp) has already made
// sure that a record is there where a command needs one, and set the help
// topic.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// " Delete ". On a colour display the picture "DELPAGE.DGP" asks, and one
// key answers: Y or y locks the record without a dialog, marks it deleted,
// releases it, moves to the next record (no wrap: past the last the end of
// the table) and sounds 500 Hz for 2 ticks; a refused lock says "CAN NOT
// LOCK" and keeps the record. The text screen then comes back as it was.
// Without the picture kit, without the file or when it cannot be shown, and
// on a monochrome display: ZULDELETE. On a colour display F1 is bound to the
// context help from then on. True.
bool delete_person(Context& ctx);

// " Page ": asks for the entry number into PAGE4ME and, for 1-9, dials the
// pager with that entry's return number; 0 dials nothing. The entry itself
// is not looked at or changed. Clears the screen. True.
bool page_entry(Context& ctx);

// " Status ": asks for the entry number into WHICHONE (1-9, starting with
// the number typed last), then under the record lock arms the entry when it
// is 0 and disarms it otherwise, writes the record and releases the lock.
// The busy dialog's QUIT leaves the record as it was. True.
bool toggle_status(Context& ctx);

// " Reports ": the report menu, then the screen cleared and the first record
// current. True.
bool reports_command(Context& ctx);

// Reads a one-digit entry number into `value` on the bottom row, the prompt
// at `col` and the field right after it, with confirm mode on while it
// reads (Esc does not end it) and the mode before it restored afterwards.
// `least` is the smallest number taken.
void ask_entry_number(Context& ctx, int col, const std::string& prompt, const std::string& var,
                      int& value, int least);

}  // namespace zp
