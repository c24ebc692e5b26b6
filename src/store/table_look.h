// A read-only look at a table from anywhere: from a hot key, which is bound
// for the whole run and so may fire inside a form, a menu, the browse
// screen or the service, or from a screen that only reads. The look never
// disturbs what it interrupts: the table is opened shared and read-only in
// a work area of its own (so the pager table of work area A, its record
// lock and its position stay as they are), once (a table another station
// holds is reported at once, with none of ZULNETUSE's waits, which a key
// would end and consume), the fields of a pending form are kept (ZULNETUSE
// discards them on a failure), and the work area that was selected is
// selected again afterwards.
//
//     look_at_table(ctx, kPagerTable, kPagerIndex, [&](WorkArea& area) {
//       for (area.go_top(); !area.eof(); area.skip()) ...
//     });
#pragma once

#include <functional>
#include <string>

#include "platform/db_status.h"
#include "state/context.h"

namespace zp {

// Opens `file` (a name looked up in the program directory without regard
// to case, or a path from "/" looked up the same way) shared and read-only
// in a free work area (the last free one from Z down), with `index` as its
// controlling index when one is named, selects that area and runs `look` on
// it at the table's first record; then closes it and selects again the area
// that was selected before. Ok once the look
// has run; otherwise why the table or the index could not be opened (a
// table held exclusively by another station: SharingConflict; every work
// area in use: NotFound), and the look has not run. No window is shown and no
// key is read: the caller says what it must.
DbStatus look_at_table(Context& ctx, const std::string& file, const std::string& index,
                       const std::function<void(WorkArea&)>& look);

}  // namespace zp
