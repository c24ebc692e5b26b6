// The missed-pages screens: the list of pages that fell due while no
// paging service ran, each with what will happen to it, shown when a scan
// finds any at an attended start or at Activate Service; and the Station
// Options row " Missed pages " with the list of waiting pages and the house
// policy per kind of page. Help topic 23.
//
// The list: rows 1 and 2 say what it is; row 4 the column heads in "W+/RB";
// rows 5-19 one page a row (kind at column 1, due date and time at 10, name
// at 27, pager number at 53, decision at 70), the highlighted row in the
// enhanced colour; row 21 the highlighted page's return number and entry or
// group; row 23 the keys; row 24 the messages. Enter changes the highlighted
// page's decision (Send late, Skip, Flag and round again), S, K and F give
// every page one decision, Esc asks "Continue?": Yes applies the decisions,
// No goes back to the list. A list longer than the screen scrolls.
//
// Floor: a room. It calls the service's missed-pages scan and decisions
// through service_links.h.
#pragma once

#include <vector>

#include "service/service_links.h"
#include "state/context.h"

namespace zp {

// The screen of a scan's waiting pages, starting from the house policies;
// gives the decisions (one a page, in order) once "Continue?" is answered
// Yes. The caller applies them (missed_pages_at_start takes this as its
// screen).
std::vector<MissedDecision> missed_pages_screen(Context& ctx, const MissedScan& scan);

// Station Options, " Missed pages ": a menu of " Waiting pages " and
// " Policy per kind ".
void missed_pages_options(Context& ctx);

// " Waiting pages ": the WAITING rows of the list, each starting on Flag
// (what holds it now), and, read only, the other rows of the last 7 days;
// the decisions are applied after "Continue?".
void waiting_pages_screen(Context& ctx);

// " Policy per kind ": three light-bar menus at rows 5, 8 and 11 for
// MOMISSENT, MOMISSWAK and MOMISSGRP, saved in the settings file.
void missed_policy_screen(Context& ctx);

}  // namespace zp
