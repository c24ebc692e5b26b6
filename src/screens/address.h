// The address screen: the owner's home address and nine further telephone
// numbers of the current pager record, edited through the working copy. It
// ends the edit sequence of " Add " and " Edit " and is the browse screen's
// " Home ".
#pragma once

#include "state/context.h"

namespace zp {

// Locks the current record (ZULRECLOCK, with its busy dialog), loads the
// working copy from the record as locked (MEMDEC), shows the thirteen
// fields, runs the form, writes them back and releases the lock, so no
// station waits on an idle browse screen. With no record to work on: "No
// record selected" and a key. After " QUIT " in the busy dialog nothing is
// written. Always true.
bool ADDRESS(Context& ctx);

}  // namespace zp
