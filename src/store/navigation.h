// Stepping through the pager table in the order of its controlling index
// (name order once the opening sequence has run): ZULVIEW forward and
// ZULBACKUP back, each wrapping round at its end with a tone. Records marked
// deleted are skipped by every move (the run-time setting hides them for the
// whole run). A move that the engine refuses (a damaged index found while
// stepping) is shown on the bottom row and leaves the position as it was.
#pragma once

#include "state/context.h"

namespace zp {

// The next record; past the end a 40 Hz tone of 5 ticks and the first
// record: true then, else false. On an empty table it beeps and stays at the
// end.
bool ZULVIEW(Context& ctx);

// The previous record; past the beginning a 100 Hz tone of 5 ticks and the
// last record: true then, else false. On an empty table it beeps and stays
// at the end.
bool ZULBACKUP(Context& ctx);

// True when the current work area stands on a record that still exists:
// it is read again from the file first, so a record that another station
// has deleted since it was shown counts as gone. Otherwise (an empty table,
// the end of the table, a deleted record) "No record selected" at row 24,
// column 0 and a key; the commands that would edit, lock or dial the record
// then do nothing.
bool has_current_record(Context& ctx);

}  // namespace zp
