// The missed-pages scan and what its decisions do.
//
// When no station's automatic service ran for a while, the pages that fell
// due meanwhile would go out late without a word, and a wake-up call whose
// minute passed would never be made. The scan finds them and lists them in
// "ZULMISS.DBF" (journal/missed_pages.h); each gets a decision: Send late,
// Skip or Flag.
//
// Window: from W0, the latest time any service was seen alive
// ("ZULSERV.DBF", journal/service_presence.h; the 7 days before now when it
// has no row), to now; a window that ends before it starts (a clock set
// back) is empty. No scan runs while another station's service is live.
// One fast walk of the pager table finds:
//   - armed entries with a date and a time of day whose moment lies in the
//     window (an empty date or a blank time means "at once": never missed);
//   - per record, the latest wake-up call in the window and the last 7 days
//     whose weekday flag is set and which the claims table does not show as
//     placed;
//   - group pages of status 1 whose moment lies in the window, one per group;
// and the journal gives the retries dropped in the last 7 days. Pages that
// are listed already are not added again.
//
// Decisions, applied by the station that made them:
//   - Send late: the row becomes SEND; the service pages it and makes it
//     SENT (an entry or a group as it is due, its journal row noting how
//     late; a wake-up call once at the next visit of its record; a dropped
//     retry as the retry it was).
//   - Skip: an entry still armed with the listed date and time is disarmed
//     under its record lock; a group is claimed and done at once through the
//     claims table, as a service claims it, and its status set to 0; a
//     journal row "SKIPPED" records it; the row becomes SKIPPED.
//   - Flag: the row stays WAITING, and every service holds the page.
//
// Floor: the rooms (the service). What other rooms call is reached through
// service_links.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "journal/missed_pages.h"
#include "state/context.h"

namespace zp {

enum class MissedDecision { SendLate = 1, Skip = 2, Flag = 3 };

// The house policy of the kind (MOMISSENT for entries, retries and gateway
// pages, MOMISSWAK for wake-up calls, MOMISSGRP for groups); a setting out
// of range counts as its default.
MissedDecision missed_policy(const ModemSettings& mo, MissedKind kind);

struct MissedScan {
  bool ran = false;   // false: another station's service is live, or the list is unusable
  DateTime from, to;  // the window (from > to: empty)
  // The WAITING rows of the list after the scan: those found now and those
  // left waiting before, in row order. CHANGED rows are those whose entry or
  // group no longer matches (they wait for nothing).
  std::vector<MissedItem> waiting;
  std::vector<MissedItem> found;    // the rows this scan added (also among `waiting`)
  std::vector<MissedItem> changed;  // marked CHANGED by this scan
  std::string fault;                // "Missed-pages list damaged: ..." once, else empty
};

// The scan (not run while a live row of another station shows a service).
// The fault, when there is one, is also shown at row 24.
MissedScan scan_missed_pages(Context& ctx);

// The decisions for `items` (one each, in order) applied now.
void apply_missed_decisions(Context& ctx, const std::vector<MissedItem>& items,
                            const std::vector<MissedDecision>& decisions);

// The decisions the house policies give `items`.
std::vector<MissedDecision> policy_decisions(const ModemSettings& mo, const std::vector<MissedItem>& items);

// The attended screen: shows the scan's waiting rows and returns a decision
// for each (the operator's, starting from the policies).
using MissedDecider = std::function<std::vector<MissedDecision>(Context&, const MissedScan&)>;

// At start-up and when the service starts: the scan, and when it found
// anything new, the decisions: the screen's (over every waiting row) when
// the station is attended and a screen is given, else the policies for the
// rows found now (a NON-STOP start; rows an operator flagged stay flagged).
void missed_pages_at_start(Context& ctx, bool attended, const MissedDecider& screen);

// The journal's notes of late pages: "late by 2h05m" (minutes late),
// "12/25 07:00" (a missed wake-up's day and time).
std::string late_by_note(std::int64_t minutes);
std::string month_day_time(Date day, const std::string& hhmm);

// The rows listed from another source of pages (the page queue of the
// gateway) would be added to the scan's finds here; the scan calls every
// source in turn.
using MissedSource = std::function<void(Context&, const DateTime& from, const DateTime& to,
                                        std::vector<MissedItem>& found)>;

}  // namespace zp
