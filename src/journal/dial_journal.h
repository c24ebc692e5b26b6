// The dial journal "ZULJOURN.DBF" in the program directory: one row for
// every dial that any station hands to its modem, in append order, which
// other xBase tools read as an ordinary table (no index).
//
// A dial appends its row whole before the command is sent, with RESULT
// "DIALING", through the table's append protocol (the append lock, the new
// record locked, one write, not waited for on the disk); the row stays
// locked for this station until the result is written after the hang-up,
// then the table is synced, unlocked and closed. No station holds the
// journal between calls. A row whose station died keeps "DIALING" with no
// lock on it: the next station to start marks it "INTERRUPTED".
//
// The journal never stops or delays a call. When it cannot be opened,
// locked within its short wait or written, the row waits in the context's
// backlog (at most 100 rows, the oldest dropped first) and goes in, in
// order, before the next row; fault() says why for the dial screens. A
// damaged journal is never written.
//
// Rotation: at an append, when the journal holds the row limit (MOJRNMAX,
// 0 = none) or more, or its first row is from an earlier year, and no other
// station has it open, it is renamed "ZULJ" + the first row's two-digit year
// + the first free number 01-99 + ".DBF" and an empty journal takes its
// place (a replacement file linked into place); when another station has it
// open, the row is appended and rotation is tried again at the next dial.
//
// Floor: the station's own tables, beside the store. It may call the state,
// ui and sys, the run time and the platform interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/dbf_layout.h"
#include "runtime/xbase/work_area.h"
#include "state/context.h"
#include "state/dial_tag.h"

namespace zp {

inline constexpr const char* kJournalTable = "ZULJOURN.DBF";

// DIALDATE D, DIALTIME C 8, STATION C 20, KIND C 8, NAME C 40, ENTRY N 2,
// BEEP_PHONE C 22, DIALCMD C 100, RESULT C 12, RETRY N 1, ANSWER C 40,
// NEXTDATE D, NEXTTIME C 5, NOTE C 30: records of 305 bytes, a header of 482.
const std::vector<FieldDef>& journal_fields();

// Makes an empty journal at `path` (refused when the name exists).
DbStatus create_journal_table(const std::string& path, Clock* clock = nullptr);

// One dial's row, from its append before the send to its result after the
// hang-up.
class JournalDial {
 public:
  // Writes the backlog, rotates when due, and appends `row` (its date, time
  // and station filled in when empty, RESULT "DIALING", every text without
  // control characters and cut to its field) as a log row, left locked.
  JournalDial(Context& ctx, JournalRow row);
  // Without finish(): the table is closed and the row keeps "DIALING".
  ~JournalDial();
  JournalDial(const JournalDial&) = delete;
  JournalDial& operator=(const JournalDial&) = delete;

  // After the hang-up: writes RESULT, ANSWER, NEXTDATE and NEXTTIME into the
  // row (or into the backlog's copy), syncs, unlocks and closes.
  void finish(const std::string& result, const std::string& answer, Date next_date = {},
              const std::string& next_time = {});

  // "Journal not written: " + the reason, while this call's row is not in
  // the table; empty when it is.
  const std::string& fault() const { return fault_; }

 private:
  Context& ctx_;
  JournalRow row_;
  WorkArea area_;
  std::uint32_t recno_ = 0;  // 0 when the row went to the backlog
  bool in_backlog_ = false;
  std::string fault_;
  bool finished_ = false;
};

// A row that is no dial (DROPPED, SKIPPED, HOLIDAY): appended whole, with
// the same backlog and rotation, and synced. The fault text as above, or
// empty when the row is in the table.
std::string append_journal_row(Context& ctx, JournalRow row);

// The station starts: every "DIALING" row of the last 1,000 whose record
// lock can be had at once (its station is gone) becomes "INTERRUPTED".
void mark_interrupted_dials(Context& ctx);

// The rows of the journal, read one at a time (the screen, the report, the
// service's look for planned retries and the missed-pages scan never load
// the table).
class JournalReader {
 public:
  explicit JournalReader(Clock* clock = nullptr);
  // Opens "ZULJOURN.DBF" of `dir` shared for reading: NotFound when there is
  // none, Damaged when its bytes break the layout.
  DbStatus open(const std::string& dir);
  void close();
  bool is_open() const;
  // The rows there are now, from the file's size: rows appended by any
  // station since the open count too.
  std::uint32_t count();
  // Row `recno` (1 = oldest).
  DbStatus read(std::uint32_t recno, JournalRow& out);

 private:
  Clock* clock_;
  WorkArea area_;
};

// The result a row shows on the screen and in the report: a "DIALING" row
// more than 10 minutes older than `now` is "INTERRUPTED".
std::string shown_result(const JournalRow& row, const DateTime& now);

}  // namespace zp
