// The claims table "ZULCLAIM.DBF" in the program directory: how the
// services of several stations on one directory agree that a wake-up call
// or a group page goes out once, even when one of them dies in the middle.
//
// A wake-up call is claimed by appending its row under the table's append
// lock, after finding no row of the same kind, owner, number and day; only
// the station that appended the row places the call. A retry of a busy line
// is claimed the same way, by its dial, owner, number, entry and planned
// minute: the station that claims it dials it, or drops it when its service
// ends first, so a retry that two services know of (one took it up from the
// journal while the other still ran) is dialed or dropped once. A group page is claimed
// the same way before its first member; the claiming station writes the
// member paged last and the time after each member and DONE 1 after the
// last. A group claim not done whose time is more than five minutes old was
// left by a station that died: another service takes it over under the
// row's lock and pages the members after the one named. A done group claim
// older than that is history: the group, armed again, is claimed anew.
//
// The table is made when first needed, written under a temporary name and
// linked into place only while the name is missing, so two stations making
// it at once end with one table. At the start of a service, a station that
// can have the table to itself removes the rows older than eight days.
//
// The table never stops a page: when it cannot be made, opened or written
// (damaged, a full disk, no permission), fault() tells once, and every claim
// after gives Unavailable, with which the service pages as a station alone
// would.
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

namespace zp {

inline constexpr const char* kClaimsTable = "ZULCLAIM.DBF";

// KIND C 6, NAME C 40, BEEP_PHONE C 22, ENTRY N 2, DUEDATE D, DUETIME C 5,
// STATION C 20, PID N 10, SEENDATE D, SEENTIME C 8, DONE N 1, LASTNAME C 40.
const std::vector<FieldDef>& claims_fields();

// Makes an empty claims table at `path` (refused when the name exists).
DbStatus create_claims_table(const std::string& path, Clock* clock = nullptr);

// The station and process a claim row names.
struct Claimant {
  std::string station;  // the station id, cut to the field's 20 characters
  std::int64_t pid = 0;
};
// This station and process.
Claimant this_claimant();

struct ClaimKey {
  enum class Kind { WakeUp, Group, Retry };
  Kind kind = Kind::WakeUp;
  std::string name;        // the pager owner (a group member's for a retry), or the group's name
  std::string beep_phone;  // the owner's pager number, or the group's return number
  int entry = 0;           // the weekday row (1 = Monday), or the group number; a retry's entry
  Date due_date;           // the day of the call, or the group's page date
  std::string due_time;    // HH:MM
  char retried = 0;        // a retry's dial: 'E' a page entry, 'W' a wake-up call, 'G' a group member
};

enum class Claim {
  Mine,         // this station pages it
  Taken,        // another station has it (or is paging it now)
  Busy,         // the table is locked by another station's claim: try again later
  Unavailable,  // no claims table: page as a station alone
};

struct GroupClaim {
  Claim claim = Claim::Unavailable;
  std::uint32_t row = 0;
  std::string last_name;  // the member paged last by a dead station; empty for a new claim
};

class ClaimsTable {
 public:
  static constexpr std::int64_t kStaleSeconds = 5 * 60;
  static constexpr int kKeepDays = 8;

  ClaimsTable(std::string dir, Clock& clock, Claimant me);

  // The service starts: removes the rows older than kKeepDays before
  // `today` when no other station has the table open, then opens it shared,
  // making it when it is missing.
  void open(Date today);

  Claim claim_wake_up(const ClaimKey& key);
  Claim claim_retry(const ClaimKey& key);
  GroupClaim claim_group(const ClaimKey& key);
  // After each member of a group claimed here.
  void member_paged(const GroupClaim& claim, const std::string& member);
  // After the last member.
  void group_done(const GroupClaim& claim);
  // No member could be paged: the claim is withdrawn, and the group stays due.
  void withdraw(const GroupClaim& claim);

  // The failure that made the table unavailable, the first time it is
  // asked for; empty afterwards and while the table works.
  std::string take_fault();

 private:
  bool usable();
  void fail(const std::string& message);
  DbStatus take_append_lock();
  // The live row of the key (not deleted; for a group, not done long ago); 0 when none.
  DbStatus find(const ClaimKey& key, std::uint32_t& row);
  // A claim made once and never taken over: the wake-up calls and the retries.
  Claim claim_once(const ClaimKey& key);
  DbStatus append(const ClaimKey& key, std::uint32_t& row);
  DbStatus take_over(std::uint32_t row, GroupClaim& out);
  DbStatus write_seen(std::uint32_t row, const std::string* last_name, bool done);
  std::int64_t now_seconds();
  std::int64_t seen_seconds();  // of the current row

  std::string dir_;
  Clock& clock_;
  Claimant me_;
  WorkArea area_;
  bool opened_ = false;
  std::string fault_;
  bool fault_told_ = false;
};

}  // namespace zp
