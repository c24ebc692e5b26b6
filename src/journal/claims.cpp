/*
 * Lets stations that share a directory agree on which of them handles a due wake-up, group or
 * retry, through rows in a common table. A claim searches for its row and appends a missing one
 * under a single hold of the append lock, so two stations cannot both add it. Group rows also
 * carry a last-seen time, renewed after each member, by which another station can take over an
 * abandoned run. open() comes first; the first lasting fault closes the table, and later claims
 * find it unusable.
 */
#include "journal/claims.h"

#include <utility>

#include "journal/table_times.h"
#include "platform/files.h"
#include "platform/process.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"

namespace zp {

namespace {

constexpr std::size_t kStationWidth = 20;
// The record lock in write_seen is retried with the same count and wait.
constexpr int kAppendLockTries = 20;  // 50 ms apart: a second at most
constexpr int kAppendLockWaitMs = 50;

// KIND: WAKEUP, GROUP, or RETRY and the retried dial's letter (RETRYE ...).
std::string kind_text(const ClaimKey& key) {
  switch (key.kind) {
    case ClaimKey::Kind::WakeUp: return "WAKEUP";
    case ClaimKey::Kind::Group: return "GROUP";
    case ClaimKey::Kind::Retry: return std::string("RETRY") + key.retried;
  }
  return {};
}



}  // namespace

// KIND has six characters, just enough for WAKEUP or for RETRY and one letter. find() compares
// these fields with the key, so a narrower one would cut the stored text and the row would no
// longer match.
const std::vector<FieldDef>& claims_fields() {
  static const std::vector<FieldDef> fields = {
      {"KIND", 'C', 6, 0},     {"NAME", 'C', 40, 0},    {"BEEP_PHONE", 'C', 22, 0},
      {"ENTRY", 'N', 2, 0},    {"DUEDATE", 'D', 8, 0},  {"DUETIME", 'C', 5, 0},
      {"STATION", 'C', 20, 0}, {"PID", 'N', 10, 0},     {"SEENDATE", 'D', 8, 0},
      {"SEENTIME", 'C', 8, 0}, {"DONE", 'N', 1, 0},     {"LASTNAME", 'C', 40, 0},
  };
  return fields;
}

DbStatus create_claims_table(const std::string& path, Clock* clock) {
  return DbfTable::create(path, claims_fields(), clock, false);
}

Claimant this_claimant() { return {station_id().substr(0, kStationWidth), process_id()}; }

ClaimsTable::ClaimsTable(std::string dir, Clock& clock, Claimant me)
    : dir_(std::move(dir)), clock_(clock), me_(std::move(me)), area_(&clock) {
  // Cut to the width of the STATION field, also for a claimant that did not come from
  // this_claimant().
  me_.station = me_.station.substr(0, kStationWidth);
}

void ClaimsTable::open(Date today) {
  opened_ = true;
  const std::string path = resolve(dir_, kClaimsTable);
  if (!file_exists(path)) {
    const DbStatus made = create_claims_table(path, &clock_);
    // Another station may have made it a moment ago: its table is as good.
    if (!made.ok() && !file_exists(path)) return fail(made.message);
  }
  TableOptions options;
  options.clock = &clock_;
  options.mode = OpenMode::Exclusive;
  // Old rows are cleared only when the table can be had exclusively. While another station has it
  // open this use fails, and the clearing is left to a later start.
  if (area_.use(path, options).ok()) {
    bool removed = false;
    for (DbStatus s = area_.go_top(); s.ok() && !area_.eof(); s = area_.skip(1)) {
      Date seen = area_.get("SEENDATE").dat();
      // A row without a last-seen date is aged by its due date instead.
      if (seen.empty()) seen = area_.get("DUEDATE").dat();
      // A row exactly kKeepDays old is still kept; it goes the day after.
      if (area_.deleted() || seen.jdn + kKeepDays >= today.jdn) continue;
      // The delete stands before the ||, so it runs for each old row; the other way round, the
      // first success would stop all further deletes.
      removed = area_.delete_record().ok() || removed;
    }
    if (removed) area_.pack();  // a failed pack leaves the rows, marked
    area_.close();
  }
  options.mode = OpenMode::Shared;
  const DbStatus s = area_.use(path, options);
  if (!s.ok()) fail(s.message);
}

bool ClaimsTable::usable() { return opened_ && fault_.empty() && area_.used(); }

// Keeps the first message, since later faults may only follow from it. Closing the area makes
// usable() false from here on.
void ClaimsTable::fail(const std::string& message) {
  if (fault_.empty()) fault_ = "Claims table " + std::string(kClaimsTable) + " not usable: " + message;
  area_.close();
}

// Gives the fault once and an empty text afterwards, so a caller that asks repeatedly does not
// repeat the message.
std::string ClaimsTable::take_fault() {
  if (fault_.empty() || fault_told_) return {};
  fault_told_ = true;
  return fault_;
}

std::int64_t ClaimsTable::now_seconds() {
  const DateTime t = clock_.now();
  // Counting from the day number keeps differences right across midnight: 23:59:50 and 00:00:10
  // the next day are 20 seconds apart.
  return Date::from_ymd(t.year, t.month, t.day).jdn * 86400LL + t.hour * 3600 + t.minute * 60 +
         t.second;
}

std::int64_t ClaimsTable::seen_seconds() {
  return seconds_of(area_.get("SEENDATE").dat(), area_.get("SEENTIME").str());
}

// On success the caller holds the lock and has to end it, either through append() or with
// unlock_append().
DbStatus ClaimsTable::take_append_lock() {
  LockManager& locks = area_.table().locks();
  for (int i = 0; i < kAppendLockTries; ++i) {
    if (locks.try_append()) return DbStatus::success();
    db_wait_ms(&clock_, kAppendLockWaitMs);
  }
  return DbStatus::fail(DbCode::LockFailed, "append lock not available");
}

// Success with `row` 0 means no such claim; a failed status means the search itself broke off, and
// callers must not append then. On a match the area is left standing on the row. The walk reads
// from the top, so its cost grows with the rows that open() keeps.
DbStatus ClaimsTable::find(const ClaimKey& key, std::uint32_t& row) {
  row = 0;
  const bool group = key.kind == ClaimKey::Kind::Group;
  const bool timed = key.kind != ClaimKey::Kind::WakeUp;  // the entry and minute tell them apart
  const std::string kind = kind_text(key);
  DbStatus s = area_.go_top();
  for (; s.ok() && !area_.eof(); s = area_.skip(1)) {
    // Both sides are trimmed because character fields come back padded with blanks.
    if (area_.deleted() || rtrim(area_.get("KIND").str()) != kind ||
        rtrim(area_.get("NAME").str()) != rtrim(key.name) ||
        rtrim(area_.get("BEEP_PHONE").str()) != rtrim(key.beep_phone) ||
        area_.get("DUEDATE").dat() != key.due_date)
      continue;
    // Only HH:MM is compared, so seconds in a key's time make no difference.
    if (timed && (area_.get("ENTRY").num() != key.entry ||
                  area_.get("DUETIME").str().substr(0, 5) != key.due_time.substr(0, 5)))
      continue;
    if (group && area_.get("DONE").num() == 1 && now_seconds() - seen_seconds() > kStaleSeconds)
      continue;  // history: the group was armed again since
    row = area_.recno();
    return s;
  }
  return s;
}

// The new row is stamped as seen now, which keeps other stations from taking a group over before
// its first member is paged.
DbStatus ClaimsTable::append(const ClaimKey& key, std::uint32_t& row) {
  const DateTime t = clock_.now();
  ZP_TRY(area_.append_record({
      {"KIND", Value::text(kind_text(key))},
      {"NAME", Value::text(key.name)},
      {"BEEP_PHONE", Value::text(key.beep_phone)},
      {"ENTRY", Value::number(key.entry)},
      {"DUEDATE", Value::date(key.due_date)},
      {"DUETIME", Value::text(key.due_time)},
      {"STATION", Value::text(me_.station)},
      {"PID", Value::number(static_cast<double>(me_.pid))},
      {"SEENDATE", Value::date(Date::from_ymd(t.year, t.month, t.day))},
      {"SEENTIME", Value::text(clock_time_text(t))},
      {"DONE", Value::number(0)},
  }));
  row = area_.recno();
  return area_.unlock();
}

Claim ClaimsTable::claim_wake_up(const ClaimKey& key) { return claim_once(key); }

Claim ClaimsTable::claim_retry(const ClaimKey& key) { return claim_once(key); }

// Any matching row means Taken, however old and even if this station wrote it, so a wake-up or
// retry is not claimed twice. A lock that cannot be had gives Busy and leaves the table usable for
// another try; other faults close it.
Claim ClaimsTable::claim_once(const ClaimKey& key) {
  if (!usable()) return Claim::Unavailable;
  if (!take_append_lock().ok()) return Claim::Busy;
  std::uint32_t row = 0;
  DbStatus s = find(key, row);
  if (s.ok() && row == 0) {
    s = append(key, row);  // the append lets go of the append lock
    if (s.ok()) return Claim::Mine;
  } else {
    // Covers both a row found and a failed search, since neither went through append().
    area_.table().locks().unlock_append();
    if (s.ok()) return Claim::Taken;
  }
  if (s.code == DbCode::LockFailed) return Claim::Busy;
  fail(s.message);
  return Claim::Unavailable;
}

// Like claim_once, but a row found is not the end: take_over decides whether its station still
// works on it. That happens after the append lock is released, so the record lock alone settles a
// race between two stations.
GroupClaim ClaimsTable::claim_group(const ClaimKey& key) {
  GroupClaim out;
  if (!usable()) return out;
  if (!take_append_lock().ok()) {
    out.claim = Claim::Busy;
    return out;
  }
  std::uint32_t row = 0;
  bool appended = false;
  DbStatus s = find(key, row);
  if (s.ok() && row == 0) {
    s = append(key, row);
    appended = s.ok();
  } else {
    area_.table().locks().unlock_append();
  }
  if (s.ok() && !appended) s = take_over(row, out);
  if (!s.ok()) {
    if (s.code == DbCode::LockFailed) {
      out.claim = Claim::Busy;
      return out;
    }
    fail(s.message);
    out.claim = Claim::Unavailable;
    return out;
  }
  if (appended) {
    out.claim = Claim::Mine;
    out.row = row;
  }
  return out;
}

// A group claim found: taken over when it is not done and its station has
// not written for five minutes; otherwise another station has it.
DbStatus ClaimsTable::take_over(std::uint32_t row, GroupClaim& out) {
  out.claim = Claim::Taken;
  ZP_TRY(area_.go_to(row));
  // A first look without a lock, so that a live or finished claim costs its station no lock
  // conflict.
  if (area_.get("DONE").num() == 1 || now_seconds() - seen_seconds() <= kStaleSeconds)
    return DbStatus::success();
  if (!area_.lock_record().ok()) return DbStatus::success();  // another station is taking it over
  // The lock read the row again: it may have been taken over meanwhile.
  if (area_.get("DONE").num() == 1 || now_seconds() - seen_seconds() <= kStaleSeconds)
    return area_.unlock();
  const DateTime t = clock_.now();
  DbStatus s = area_.put("STATION", Value::text(me_.station));
  if (s.ok()) s = area_.put("PID", Value::number(static_cast<double>(me_.pid)));
  if (s.ok()) s = area_.put("SEENDATE", Value::date(Date::from_ymd(t.year, t.month, t.day)));
  if (s.ok()) s = area_.put("SEENTIME", Value::text(clock_time_text(t)));
  if (s.ok()) s = area_.commit();
  // Unlocks also after a failed write, and the write's fault is returned ahead of the unlock's.
  const DbStatus u = area_.unlock();
  ZP_TRY(s);
  ZP_TRY(u);
  out.claim = Claim::Mine;
  out.row = row;
  // The takeover leaves LASTNAME alone, so it still names the last member the former station
  // recorded and tells the caller how far that run came.
  out.last_name = rtrim(area_.get("LASTNAME").str());
  return DbStatus::success();
}

// Renews the last-seen time with every call, which is what holds off a takeover. A null
// `last_name` leaves the stored name as it is.
DbStatus ClaimsTable::write_seen(std::uint32_t row, const std::string* last_name, bool done) {
  ZP_TRY(area_.go_to(row));
  DbStatus s = area_.lock_record();
  // Only a refused lock is tried again, up to 20 more times; another fault ends the loop at once.
  for (int i = 0; i < kAppendLockTries && s.code == DbCode::LockFailed; ++i) {
    db_wait_ms(&clock_, kAppendLockWaitMs);
    s = area_.lock_record();
  }
  ZP_TRY(s);
  const DateTime t = clock_.now();
  if (last_name) s = area_.put("LASTNAME", Value::text(*last_name));
  if (s.ok()) s = area_.put("SEENDATE", Value::date(Date::from_ymd(t.year, t.month, t.day)));
  if (s.ok()) s = area_.put("SEENTIME", Value::text(clock_time_text(t)));
  if (s.ok() && done) s = area_.put("DONE", Value::number(1));
  if (s.ok()) s = area_.commit();
  const DbStatus u = area_.unlock();
  ZP_TRY(s);
  return u;
}

// To be called after each member: a gap longer than kStaleSeconds lets another station take the
// group. Claims that are not Mine are ignored, so callers need not check.
void ClaimsTable::member_paged(const GroupClaim& claim, const std::string& member) {
  if (claim.claim != Claim::Mine || !usable()) return;
  const std::string name = rtrim(member);
  const DbStatus s = write_seen(claim.row, &name, false);
  if (!s.ok()) fail(s.message);
}

// A done row still blocks new claims of the same group and minute until kStaleSeconds have passed;
// after that find() passes over it.
void ClaimsTable::group_done(const GroupClaim& claim) {
  if (claim.claim != Claim::Mine || !usable()) return;
  const DbStatus s = write_seen(claim.row, nullptr, true);
  if (!s.ok()) fail(s.message);
}

// Deletes the row instead of marking it done, so find() skips it and the group can be claimed
// again at once. The space is regained when a later open() packs the table.
void ClaimsTable::withdraw(const GroupClaim& claim) {
  if (claim.claim != Claim::Mine || !usable()) return;
  DbStatus s = area_.go_to(claim.row);
  if (s.ok()) s = area_.lock_record();
  if (s.ok()) s = area_.delete_record();
  const DbStatus u = area_.unlock();
  // The unlock's status counts only if all before it went well, so the earliest fault is the one
  // reported.
  if (s.ok()) s = u;
  if (!s.ok()) fail(s.message);
}

}  // namespace zp
