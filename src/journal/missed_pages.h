// The list of missed pages "ZULMISS.DBF" in the program directory: what fell
// due while no station ran the automatic service, found by the scan at
// start-up and when a service starts, and what was decided for each page.
//
// A row is WAITING until someone decides: Send late makes it SEND (the
// service pages it, with a note of how late, and makes it SENT), Skip makes
// it SKIPPED, and Flag leaves it WAITING. While a WAITING row matches an
// entry or a group as it stands now (same kind, owner, number, entry and
// date and time), every service holds that page; a change of the date or
// time releases it, and the next scan marks the row CHANGED.
//
// The table is made when first written, as the claims table is (a
// replacement file linked into place only while the name is missing). At
// start-up a station that can have it to itself removes the rows that are
// not WAITING and are older than 30 days. The table is opened for each look
// and closed after it; it holds few rows, so a look reads it whole.
//
// A damaged table is told once (fault()) and is then not used: nothing is
// listed and nothing is held.
//
// Floor: the station's own tables, beside the store. It may call the state,
// ui and sys, the run time and the platform interfaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/db_status.h"
#include "platform/file_lock.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

inline constexpr const char* kMissedTable = "ZULMISS.DBF";

// KIND C 8, NAME C 40, BEEP_PHONE C 22, ENTRY N 2, DUEDATE D, DUETIME C 5,
// SENDPHONE C 20, FOUNDDATE D, FOUNDTIME C 8, STATION C 20, STATUS C 8,
// DONEDATE D, DONETIME C 8.
const std::vector<FieldDef>& missed_fields();

// Makes an empty list at `path` (refused when the name exists).
DbStatus create_missed_table(const std::string& path, Clock* clock = nullptr);

enum class MissedKind { Entry, WakeUp, Group, Retry, Snpp };
enum class MissedStatus { Waiting, Send, Sent, Skipped, Changed };

// "ENTRY", "WAKEUP", "GROUP", "RETRY", "SNPP" and back; nullopt for another text.
const char* missed_kind_text(MissedKind kind);
std::optional<MissedKind> missed_kind_of(std::string_view text);
const char* missed_status_text(MissedStatus status);
std::optional<MissedStatus> missed_status_of(std::string_view text);

// One page that fell due while no service ran.
struct MissedItem {
  MissedKind kind = MissedKind::Entry;
  std::string name;        // the pager owner, or the group's name
  std::string beep_phone;  // the owner's pager number, or the group's return number
  int entry = 0;           // entry 1-9, group 1-18, weekday 1-7 (Monday = 1)
  Date due_date;
  std::string due_time;    // HH:MM
  std::string send_phone;  // what the page sends (the return number)
  Date found_date;
  std::string found_time;  // HH:MM:SS
  std::string station;     // the station that found it
  MissedStatus status = MissedStatus::Waiting;
  Date done_date;
  std::string done_time;   // HH:MM:SS
  std::uint32_t row = 0;   // its row in the table; 0 before it is written

  // Same page: kind, owner, number, entry and due moment.
  bool same_page(const MissedItem& other) const;
};

class MissedList {
 public:
  static constexpr int kKeepDays = 30;

  MissedList(std::string dir, Clock& clock);

  // Start-up: the rows not WAITING whose due date (or, when done, done
  // date) lies more than kKeepDays before `today` are removed, when this
  // station can have the table to itself; otherwise they stay.
  void prune(Date today);

  // Every row of the table, in row order; false (and nothing) when the
  // table is missing, damaged or cannot be read.
  bool read_all(std::vector<MissedItem>& out);

  // Appends the items that are not listed yet (same_page), as WAITING rows
  // found now by `station`, under the append lock; those appended get their
  // row numbers. The table is made when missing. False on a failure.
  bool add_new(std::vector<MissedItem>& items, const std::string& station);

  // Row `item.row` set to `to` (with the done date and time for SENT,
  // SKIPPED and CHANGED), under its record lock, only while its status is
  // still `from`. True when this call changed it.
  bool change_status(const MissedItem& item, MissedStatus from, MissedStatus to);

  // The failure that made the table unusable ("Missed-pages list damaged:
  // " + the engine's reason), the first time it is asked for; empty after
  // and while the table works.
  std::string take_fault();
  bool failed() const { return !fault_.empty(); }

 private:
  void fail(const DbStatus& s);
  std::string path() const;

  std::string dir_;
  Clock& clock_;
  std::string fault_;
  bool fault_told_ = false;
};

// What the services hold: the WAITING rows of the list, read again only
// when the file's size or time changed since the last look.
class MissedHolds {
 public:
  MissedHolds(std::string dir, Clock& clock);
  // True when a WAITING row matches the page (same_page on kind, owner,
  // number, entry, date and time).
  bool held(const MissedItem& page);
  // The rows with status SEND. Asked at every record the service visits, so
  // the file is looked at again at most once a second for it.
  const std::vector<MissedItem>& to_send();
  // The list's failure, told once.
  std::string take_fault() { return list_.take_fault(); }

 private:
  static constexpr std::int64_t kSendLookMs = 1000;
  void refresh();
  std::string dir_;
  Clock& clock_;
  MissedList list_;
  std::int64_t looked_ms_ = 0;
  bool looked_ = false;
  FileStamp stamp_;
  std::vector<MissedItem> waiting_, send_;
};

}  // namespace zp
