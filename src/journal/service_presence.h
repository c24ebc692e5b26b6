// The presence of the automatic services, "ZULSERV.DBF" in the program
// directory: one row per station id, naming the process, when its service
// started, when it was last seen alive and when it ended.
//
// A running service writes its row when it starts, at most once a minute of
// its clock at its key polls and after every dial (a long group page holds
// the modem for minutes between polls), and when it ends. Each write takes
// the row's record lock, reads the row again, writes and lets go; the table
// is opened for each write and closed after it, so no station holds it.
// A row is live while its end date is blank and it was seen within the last
// kLiveMinutes; a killed service leaves its end blank and stops being live
// once it is not seen.
//
// The table is made when first written, as the claims table is. A damaged
// table is told once (take_fault) and then not used.
//
// Floor: the station's own tables, beside the store. It may call the state,
// ui and sys, the run time and the platform interfaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal/claims.h"
#include "platform/clock.h"
#include "platform/db_status.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

inline constexpr const char* kPresenceTable = "ZULSERV.DBF";

// STATION C 20, PID N 10, STARTDATE D, STARTTIME C 8, SEENDATE D,
// SEENTIME C 8, ENDDATE D, ENDTIME C 8.
const std::vector<FieldDef>& presence_fields();

DbStatus create_presence_table(const std::string& path, Clock* clock = nullptr);

struct PresenceRow {
  std::string station;
  std::int64_t pid = 0;
  Date start_date, seen_date, end_date;
  std::string start_time, seen_time, end_time;  // HH:MM:SS
};

// What the rows say, read whole (one row per station: a few rows).
struct PresenceLook {
  bool read = false;                  // the table was read (or is missing)
  std::optional<DateTime> latest_seen;  // of any row; none when the table has no row
  bool other_live = false;            // a live row of another station or process
};

class ServicePresence {
 public:
  static constexpr int kLiveMinutes = 3;
  static constexpr std::int64_t kSeenEveryMs = 60'000;

  ServicePresence(std::string dir, Clock& clock, Claimant me);

  // The service starts: its row (appended when it has none) names this
  // process, the start and seen time now, and a blank end.
  void started();
  // At a key poll and after a dial: the seen time, at most once a minute
  // of the station's steady clock (`force` after a dial writes whatever the
  // minute).
  void seen(bool force = false);
  // The service ends: the end date and time.
  void ended();

  // The rows as they stand now.
  PresenceLook look();

  std::string take_fault();

 private:
  enum class Write { Start, Seen, End };
  void write(Write what);
  void fail(const DbStatus& s);

  std::string dir_;
  Clock& clock_;
  Claimant me_;
  std::int64_t last_seen_ms_ = 0;
  bool written_ = false;
  std::string fault_;
  bool fault_told_ = false;
};

// Live: the end blank and seen within kLiveMinutes of `now` (a row seen
// "later" than now, from a clock ahead, counts as live).
bool presence_live(const PresenceRow& row, const DateTime& now);

}  // namespace zp
