// Entry editing: the browse screen's " Add " and " Edit " as one sequence
// under one record lock. The forms in order: name and company (NAME, FROM
// at 5,10 and 6,10, edited in the record), the pager number (BEEP_PHONE at
// 7,10, upper case), the delay menu SET_DELAY (PDELAY and SECDELAY), the
// nine page entries on the working copy (45 fields, entry n on row 10 + n:
// status, date, time, return number, sender), written back to the record
// once their form is done, then the address screen ADDRESS. Esc ends no
// form, so every form of the sequence is passed through.
#pragma once

#include "runtime/values/value.h"
#include "state/context.h"

namespace zp {

// " Add " (adding: a blank record appended first, on an empty screen with
// the digits 1-9 of the entry rows) or " Edit " (the current record, over
// the browse screen). A refused append says "Busy File: Zulmark Pager File"
// and a refused lock "Busy File: CAN NOT LOCK"; then nothing is changed and
// the record that was current stays current. True.
bool edit_entry(Context& ctx, bool adding);

// The acceptance check of a page time: blank, or "00:00" to "23:59".
bool page_time_accepted(const Value& v);

}  // namespace zp
