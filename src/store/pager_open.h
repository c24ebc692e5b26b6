// Opening the pager table: ZULNETUSE (open with retries while another
// station holds the file), ZULNOUSE (the busy-file window) and the opening
// sequence that every screen that reads the pager table starts with.
//
// The table is opened in the current work area; the opening sequence selects
// work area A first and makes "ZULPAGER.SRT" the table's only index, so that
// "first", "next" and "last" mean name order. An index that is missing or
// fails its checks (bad layout, another key, a page that breaks the tree, a
// change that never finished) is refused. The station that refuses it
// rebuilds it at once when it can hold the table exclusive ("Indexing", then
// the sequence goes on); when another station holds the table, the table is
// left open in record order and the caller says so. A table that is
// missing, damaged or lacks fields of the pager structure is never written:
// an attended station shows the run-time error window (Retry or Quit), an
// unattended one gives the fault back. Records that the header counted and
// a power failure took are told once, on row 24 with a key when attended.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/db_status.h"
#include "state/context.h"

namespace zp {

// Opens `file` (looked up in the program directory without regard to case)
// in the current work area: exclusive when asked, otherwise in the default
// open mode (shared once start-up has run). Makes at most 5 attempts, each
// failed one because of a sharing conflict followed by a wait of 1 second
// that a key ends early (the key is consumed); `wait` has no effect. A
// failure of another kind (missing or damaged file) ends the attempts at
// once. On failure the pending form fields are discarded, the screen is left
// as it was, and `failure` (when given) receives the last engine status.
bool ZULNETUSE(Context& ctx, const std::string& file, bool exclusive, int wait,
               DbStatus* failure = nullptr);

// The busy-file window: "Busy File: " and the name, until any key; the
// screen is restored afterwards.
void ZULNOUSE(Context& ctx, const std::string& name, int language);

// The checks the controlling index of the current work area must pass
// before it orders the pager table: the name key, a tree that can be walked
// from the root to every leaf, and as many entries as the table has records,
// none past its end. Ok, or what is wrong.
DbStatus check_pager_index(WorkArea& area);
// The first of those checks alone: the controlling index is open on the name
// key. For a holder that writes the index afresh from the table anyway.
DbStatus check_pager_index_key(WorkArea& area);

enum class PagerOpen {
  Ready,         // open shared with "ZULPAGER.SRT" as its only index
  IndexMissing,  // open in record order: the index was refused and building it failed
  IndexHeld,     // open in record order: the index was refused, and another
                 // station holds the table, so it cannot be rebuilt here
  Busy,          // held exclusive by another station (attended: ZULNOUSE has said so)
  Quit,          // attended: missing or damaged table, and the operator chose Quit
  TableFault,    // unattended: missing or damaged table, closed again
};

// Who is at the station while the opening sequence runs.
struct PagerOpenWay {
  // No one (a NON-STOP service): nothing waits for a key, the busy-file and
  // the error windows are not shown, and what the sequence has to say goes
  // to `note`.
  bool unattended = false;
  std::function<void(std::string_view)> note;
};

// The opening sequence of the pager table (work area A). `reason` receives
// what is wrong when the outcome is IndexMissing, IndexHeld, Busy or
// TableFault. On Quit the caller ends the program through the close-down.
PagerOpen open_pager_table(Context& ctx, const PagerOpenWay& way, std::string* reason = nullptr);
// The same for an attended station.
PagerOpen open_pager_table(Context& ctx, std::string* reason = nullptr);

// Says once for a loss (at row 24 until a key when attended, on `way`'s note
// otherwise) how many records the header of the table open in the current
// area counted that its file did not hold whole; nothing when none were lost.
void tell_lost_records(Context& ctx, const PagerOpenWay& way);
// What the opening sequence says when the table's header counted `lost`
// records that its file did not hold whole: "2 records added just before a
// power failure were lost".
std::string lost_records_text(std::size_t lost);

// What the browse screen and the export show when the opening sequence
// leaves the table in record order (IndexMissing, IndexHeld): the screen
// cleared, "Index missing, Select Clean-up file from" at row 1, column 1,
// every table closed, and a key. The caller then returns to the main menu,
// from which the clean-up rebuilds the index once the other station lets go.
void show_index_missing(Context& ctx);

}  // namespace zp
