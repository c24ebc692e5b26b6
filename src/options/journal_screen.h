// The dial journal screen: the rows of "ZULJOURN.DBF", newest first, with
// the details of the highlighted one, opened by the hot key Alt-J from
// wherever hot keys run (and from the Station Options menu).
//
// Floor: a room, on the floor of the screens. It may call the modem, the
// store and the journal tables, tools, the state, ui and sys, the run time
// and the platform interfaces.
#pragma once

#include "state/context.h"

namespace zp {

// Alt-J.
inline constexpr int kJournalKey = 292;

// The screen: a double frame over rows 1-3 with the title, the column
// heading on row 4, fifteen rows (5-19), a line on row 20, the highlighted
// row's command, station, answer, note and planned retry on rows 21-23, the
// keys on row 24. Up/Down, PgUp/PgDn (15 rows), Home (newest), End
// (oldest), L locate, F failures only, P the report, Esc back. It reads only
// the rows it shows and counts the rows from the file's size at every
// redraw, so other stations' dials appear as they are made. No journal yet
// shows an empty list; a damaged one is told as a damaged table, and the
// screen returns. The screen under it, the colour, the help topic and the
// work areas are as they were when it returns; Alt-J does nothing while it
// is open.
void journal_screen(Context& ctx);

// Binds Alt-J to the journal screen for the rest of the run.
void bind_journal_key(Context& ctx);

}  // namespace zp
