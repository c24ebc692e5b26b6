// The sources of missed pages beside the pager table and the group
// settings, which the scan calls in turn: each adds what it finds for the
// window to `found` (the scan then leaves out what is listed already).
//
// Today one source: the retries that a service ending with retries still
// planned dropped, from the journal's "DROPPED" rows of the last 7 days
// (they are written as a service ends, about the window's start, so the
// window alone would miss some). The gateway's page queue is the place of
// the next source: its waiting rows, entries among the entries and typed
// numbers as kind SNPP, both under the entries' policy.
#pragma once

#include <vector>

#include "service/missed_scan.h"

namespace zp {

const std::vector<MissedSource>& missed_sources();

// The dropped retries of the journal of the last 7 days, as RETRY rows due
// at the retry's planned time. Nothing when the journal cannot be read.
void find_dropped_retries(Context& ctx, const DateTime& from, const DateTime& to, std::vector<MissedItem>& found);

}  // namespace zp
