// The record lock of the pager store (ZULRECLOCK) with its busy dialog.
//
// States: a first lock attempt; on refusal the busy dialog (RE-TRY / QUIT);
// RE-TRY runs ten attempts in a row, counting them on the dialog, and shows
// the dialog again when all ten are refused; QUIT or Esc gives up and leaves
// the dialog standing (the caller redraws its screen); a granted lock shows
// "CLEAR ! TRY NOW !" until OK. A lock request first releases any record
// lock this station holds on the table, so a station holds at most one; the
// lock stays until the caller releases it or locks another record. On a
// table opened exclusive every attempt succeeds.
#pragma once

#include "state/context.h"

namespace zp {

// Locks the current record of the current work area; true when it is
// locked. The language argument is not used. With no table or no current
// record (the end of the table) there is nothing to lock: false, and no
// dialog.
bool ZULRECLOCK(Context& ctx, int language);

}  // namespace zp
