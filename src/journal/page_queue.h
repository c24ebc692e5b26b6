// The page queue "ZULQUEUE.DBF" in the program directory (dBASE III, no
// index): pages taken by the network gateway for the services to dial at
// once, instead of when their pass reaches the record. A row is waiting
// (STATE 1) until a service has dialed it or found it stale, then done
// (STATE 0) with the moment and the station. ENTRY rows name an armed page
// entry of a pager record by its record number, with the record's NAME and
// BEEP_PHONE so a service can tell that the record is still the one the
// gateway armed; NUMBER rows are a dial of a bare number and its delay.
//
// The table is made as the claims table is (written under a temporary
// name, linked into place while the name is missing), and kept by every
// rebuild of the program directory.
//
// Floor: the station's own tables, beside the store.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/dbf_layout.h"
#include "runtime/xbase/work_area.h"

namespace zp {

inline constexpr const char* kPageQueueTable = "ZULQUEUE.DBF";
inline constexpr int kQueueKeepDays = 7;

// QDATE D, QTIME C 8, KIND C 6, NAME C 40, BEEP_PHONE C 22, ENTRY N 1,
// PDELAY C 9, SENDPHONE C 20, SENDNAME C 31, DUEDATE D, DUETIME C 5,
// STATE N 1, DONEDATE D, DONETIME C 8, STATION C 20, SOURCE C 40, RECNO N 10.
const std::vector<FieldDef>& page_queue_fields();

// Makes an empty queue at `path` (refused when the name exists).
DbStatus create_page_queue(const std::string& path, Clock* clock = nullptr);

struct QueuedPage {
  enum class Kind { Entry, Number };
  Kind kind = Kind::Entry;
  std::string name, beep_phone;  // the record's, or (Number) the number's digits
  int entry = 0;                 // the page entry armed (Entry)
  std::string pdelay;            // the dial delay (Number)
  std::string send_phone, send_name;
  Date due_date;
  std::string due_time;  // HH:MM
  std::string source;    // the client's address and login
  std::uint32_t recno = 0;
};

inline constexpr const char* kQueueEntry = "ENTRY";
inline constexpr const char* kQueueNumber = "NUMBER";
inline constexpr int kQueueWaiting = 1;
inline constexpr int kQueueDone = 0;

// Appends a waiting row, making the queue first when it is missing; the
// table is opened shared for the append and closed after. A table that
// opens damaged is not written.
DbStatus append_queued_page(const std::string& dir, const QueuedPage& page, Clock& clock);

// When the queue can be had exclusively: removes the done rows whose
// DONEDATE is more than kQueueKeepDays before `today`; the number removed.
// Nothing happens (0) while another process has the queue open.
int remove_old_queue_rows(const std::string& dir, Date today, Clock& clock);

// The row's fields as read from the current record of an area holding the queue.
QueuedPage queued_page_of(const WorkArea& area);

// The current row of `queue`, locked by the caller, set done now by `station`.
DbStatus mark_queued_done(WorkArea& queue, Clock& clock, const std::string& station);

// The waiting rows of the queue, in row order; none when there is no queue
// or it cannot be read.
std::vector<QueuedPage> waiting_queued_pages(const std::string& dir, Clock& clock);

// Sets done (by `station`, with no dial) every waiting row for which
// `match` holds, each under its record lock (a few tries) and only while the
// row read again is still waiting and still matches; the number set done.
int close_queued_pages(const std::string& dir, Clock& clock, const std::string& station,
                       const std::function<bool(const QueuedPage&)>& match);

// Sets waiting again the newest done NUMBER row that `station` dialed to
// `beep_phone` with this delay and return number, its due moment kept, so
// that the next service dials it (a retry of it was still planned when the
// service ended); under its record lock (a few tries). Whether a row was
// set waiting.
bool requeue_queued_number(const std::string& dir, Clock& clock, const std::string& station,
                           const std::string& beep_phone, const std::string& pdelay,
                           const std::string& send_phone);

}  // namespace zp
