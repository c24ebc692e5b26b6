// The sources of missed pages beside the pager table and the group
// settings, which the scan calls in turn: each adds what it finds for the
// window to `found` (the scan then leaves out what is listed already).
//
// Two sources: the retries that a service ending with retries still
// planned dropped, from the journal's "DROPPED" rows of the last 7 days
// (they are written as a service ends, about the window's start, so the
// window alone would miss some); and the gateway's page queue, whose
// waiting rows due before this minute are listed whatever the window (a row still
// waiting was never dialed): ENTRY rows as the entries they armed (the
// table's walk may have listed them already), NUMBER rows as kind SNPP,
// both under the entries' policy.
#pragma once

#include <vector>

#include "journal/page_queue.h"
#include "service/missed_scan.h"

namespace zp {

const std::vector<MissedSource>& missed_sources();

// The dropped retries of the journal of the last 7 days, as RETRY rows due
// at the retry's planned time. Nothing when the journal cannot be read.
void find_dropped_retries(Context& ctx, const DateTime& from, const DateTime& to, std::vector<MissedItem>& found);

// The waiting rows of the page queue due before the minute of `to`, as
// missed pages.
void find_queued_pages(Context& ctx, const DateTime& from, const DateTime& to, std::vector<MissedItem>& found);

// A queue row as the missed-pages list names it: an ENTRY row as the entry
// it armed; a NUMBER row as kind SNPP, with the sender for its name.
MissedItem missed_item_of(const QueuedPage& row);

}  // namespace zp
