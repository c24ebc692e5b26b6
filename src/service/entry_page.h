// Paging one page entry of the current pager record so that two services
// (or a service and a browse screen's auto paging) on one table never page
// it twice.
//
// The record is locked first, without waiting and without the busy dialog;
// the lock reads the record again. Had: the entry is paged only when it is
// still armed and due, and is disarmed, written and unlocked after the call,
// so the lock is held through the call.
//
// The service never waits for a lock: a record it cannot lock at once is
// passed over (Busy), the entry stays armed and the service tries again
// later; no page is sent for an entry it could not disarm. The browse
// screen's auto paging, which an operator watches, tries the lock once a
// second for up to a minute (so that it waits out another station's call and
// then finds the entry disarmed), and when still refused pages and locks
// through the busy dialog, as a page always was. An entry whose dial command
// did not reach the port stays armed for the next pass.
#pragma once

#include <functional>
#include <string>

#include "state/context.h"

namespace zp {

struct EntryPage {
  int entry = 1;  // 1..9
  // Whether the entry, as the current record holds it now, is armed and due.
  std::function<bool(WorkArea&)> due;
  // Shown before the record is locked, and before the call (may be empty).
  std::function<void()> before_lock, before_call;
  // One try of the lock, and Busy when it is refused (the service).
  bool pass_over_busy = false;
  // The journal's name of the call: "ENTRY" for the service's own pass
  // (whose busy lines may be retried), "AUTOPAGE" for the browse screen's
  // auto paging.
  std::string dial_kind = "ENTRY";
  // The journal's note of the call ("late by 2h05m"); empty for most.
  std::string dial_note;
  // Where a store fault (a record that cannot be read or written) is told;
  // empty: on row 24, waiting for a key.
  std::function<void(const std::string&)> on_fault;
};

enum class EntryOutcome {
  NotDue,  // no call: the entry was no longer armed or due, or the record is gone
  Paged,   // called and disarmed
  Kept,    // called, but still armed: the command did not leave or the lock was refused
  Busy,    // not called: the record is locked by another station (pass_over_busy)
};

EntryOutcome page_entry(Context& ctx, const EntryPage& page);

// The entry's armed flag, date, time and return number in the current record.
struct EntryFields {
  double dialed = 0;
  Date date;
  std::string time, send_phone, send_name;
};
EntryFields entry_fields(WorkArea& area, int entry);

}  // namespace zp
