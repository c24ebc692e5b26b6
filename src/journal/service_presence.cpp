/*
 * Records in a shared table that a station's service is running, and tells from the same table
 * whether another one is. started, seen and ended all go through write, which opens the table,
 * finds or appends the station's row, stamps it under a record lock and closes. seen and ended do
 * nothing until one write has succeeded, so started comes first. look opens the table read only
 * and scans it. A fault kept by write or look turns both off for good, and take_fault hands it out
 * once.
 */
#include "journal/service_presence.h"

#include <utility>

#include "journal/table_times.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"

namespace zp {

namespace {

constexpr std::size_t kStationWidth = 20;
constexpr int kLockTries = 20;  // 50 ms apart: a second at most
constexpr int kLockWaitMs = 50;

int digits(std::string_view s, std::size_t at) {
  if (s.size() < at + 2 || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return 0;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// The day number times 86400 needs 64 bits: day 2460000 alone gives 212544000000.
std::int64_t seconds_of(const DateTime& t) {
  return day_of(t).jdn * 86400LL + t.hour * 3600 + t.minute * 60 + t.second;
}

// Offsets 0, 3 and 6 step over the colons: "09:41:07" gives 9, 41 and 7.
DateTime date_time_of(Date day, std::string_view hhmmss) {
  DateTime t;
  day.to_ymd(t.year, t.month, t.day);
  t.hour = digits(hhmmss, 0);
  t.minute = digits(hhmmss, 3);
  t.second = digits(hhmmss, 6);
  return t;
}

PresenceRow row_of(const WorkArea& area) {
  PresenceRow r;
  r.station = rtrim(area.get("STATION").str());
  r.pid = static_cast<std::int64_t>(area.get("PID").num());
  r.start_date = area.get("STARTDATE").dat();
  r.start_time = area.get("STARTTIME").str();
  r.seen_date = area.get("SEENDATE").dat();
  r.seen_time = area.get("SEENTIME").str();
  r.end_date = area.get("ENDDATE").dat();
  r.end_time = area.get("ENDTIME").str();
  return r;
}

}  // namespace

const std::vector<FieldDef>& presence_fields() {
  static const std::vector<FieldDef> fields = {
      {"STATION", 'C', 20, 0},  {"PID", 'N', 10, 0},      {"STARTDATE", 'D', 8, 0},
      {"STARTTIME", 'C', 8, 0}, {"SEENDATE", 'D', 8, 0},  {"SEENTIME", 'C', 8, 0},
      {"ENDDATE", 'D', 8, 0},   {"ENDTIME", 'C', 8, 0},
  };
  return fields;
}

DbStatus create_presence_table(const std::string& path, Clock* clock) {
  return DbfTable::create(path, presence_fields(), clock, false);
}

bool presence_live(const PresenceRow& row, const DateTime& now) {
  if (!row.end_date.empty() || row.seen_date.empty()) return false;
  // Seen at 10:00:00, the row is live at 10:03:00 (180 <= 180) and no longer at 10:03:01.
  return seconds_of(now) - seconds_of(row.seen_date, row.seen_time) <=
         ServicePresence::kLiveMinutes * 60LL;
}

ServicePresence::ServicePresence(std::string dir, Clock& clock, Claimant me)
    : dir_(std::move(dir)), clock_(clock), me_(std::move(me)) {
  // Cut to the STATION column's width, as a longer id would never equal the stored text and write
  // could not find its row again.
  me_.station = me_.station.substr(0, kStationWidth);
}

void ServicePresence::started() { write(Write::Start); }

void ServicePresence::seen(bool force) {
  if (!written_) return;
  const std::int64_t now = clock_.steady_ms();
  if (!force && now - last_seen_ms_ < kSeenEveryMs) return;
  write(Write::Seen);
}

void ServicePresence::ended() {
  if (written_) write(Write::End);
}

void ServicePresence::fail(const DbStatus& s) {
  if (fault_.empty()) fault_ = "Missed-pages list damaged: " + s.message;
}

std::string ServicePresence::take_fault() {
  if (fault_.empty() || fault_told_) return {};
  fault_told_ = true;
  return fault_;
}

// Finds this station's row (same station id) under the append lock and
// appends one when there is none; then writes it under its record lock.
void ServicePresence::write(Write what) {
  if (!fault_.empty()) return;
  const std::string path = resolve(dir_, kPresenceTable);
  if (!file_exists(path)) {
    const DbStatus made = create_presence_table(path, &clock_);
    // Another station may have made the table since the check above; a create that fails then is
    // no fault while the file is there.
    if (!made.ok() && !file_exists(path)) return fail(made);
  }
  TableOptions options;
  options.clock = &clock_;
  WorkArea area(&clock_);
  DbStatus s = area.use(path, options);
  if (!s.ok()) {
    if (s.code == DbCode::Damaged) fail(s);
    return;  // held exclusive by a pruning station, say: the next write tries again
  }
  const DateTime t = clock_.now();
  // Set as soon as the table opens, so after a write that fails later, on the lock for instance,
  // an unforced seen still waits out the minute.
  last_seen_ms_ = clock_.steady_ms();
  std::uint32_t row = 0;
  for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1))
    if (!area.deleted() && rtrim(area.get("STATION").str()) == me_.station) {
      row = area.recno();
      break;
    }
  // A scan that broke off must not count as no row found, or the station could get a second one; 0
  // means none found.
  if (s.ok() && row == 0) {
    s = area.append_record({{"STATION", Value::text(me_.station)},
                            {"PID", Value::number(static_cast<double>(me_.pid))},
                            {"STARTDATE", Value::date(day_of(t))},
                            {"STARTTIME", Value::text(clock_time_text(t))}});
    if (s.ok()) row = area.recno();
  }
  if (s.ok()) s = area.go_to(row);
  if (s.ok()) {
    s = area.lock_record();
    for (int i = 0; i < kLockTries && s.code == DbCode::LockFailed; ++i) {
      db_wait_ms(&clock_, kLockWaitMs);
      s = area.lock_record();
    }
  }
  if (s.ok()) {
    std::vector<std::pair<const char*, Value>> puts = {{"SEENDATE", Value::date(day_of(t))},
                                                      {"SEENTIME", Value::text(clock_time_text(t))}};
    // A row left from an earlier run still names the old process and perhaps an end, and a filled
    // ENDDATE would keep presence_live false.
    if (what == Write::Start) {
      puts.push_back({"PID", Value::number(static_cast<double>(me_.pid))});
      puts.push_back({"STARTDATE", Value::date(day_of(t))});
      puts.push_back({"STARTTIME", Value::text(clock_time_text(t))});
      puts.push_back({"ENDDATE", Value::date(Date{})});
      puts.push_back({"ENDTIME", Value::text("")});
    } else if (what == Write::End) {
      puts.push_back({"ENDDATE", Value::date(day_of(t))});
      puts.push_back({"ENDTIME", Value::text(clock_time_text(t))});
    }
    for (const auto& [name, value] : puts)
      if (s.ok()) s = area.put(name, value);
    if (s.ok()) s = area.commit();
    // The lock is let go even when a put or the commit failed, and the first failure is the one
    // kept.
    const DbStatus u = area.unlock();
    if (s.ok()) s = u;
  }
  area.close();
  if (s.ok())
    written_ = true;
  else if (s.code == DbCode::Damaged)
    fail(s);
}

PresenceLook ServicePresence::look() {
  PresenceLook out;
  if (!fault_.empty()) return out;
  const std::string path = resolve(dir_, kPresenceTable);
  if (!file_exists(path)) {
    out.read = true;
    return out;
  }
  TableOptions options;
  options.clock = &clock_;
  options.read_only = true;
  WorkArea area(&clock_);
  DbStatus s = area.use(path, options);
  if (!s.ok()) {
    fail(s);
    return out;
  }
  const DateTime now = clock_.now();
  std::int64_t latest = 0;
  for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
    if (area.deleted()) continue;
    const PresenceRow r = row_of(area);
    if (!r.seen_date.empty()) {
      const std::int64_t seen = seconds_of(r.seen_date, r.seen_time);
      if (!out.latest_seen || seen > latest) {
        latest = seen;
        out.latest_seen = date_time_of(r.seen_date, r.seen_time);
      }
    }
    // A row of this station with another process number counts too, so a second service on the
    // same station is noticed.
    if (presence_live(r, now) && (r.station != me_.station || r.pid != me_.pid)) out.other_live = true;
  }
  area.close();
  if (!s.ok()) {
    fail(s);
    // What was gathered before the failure is dropped, so read stays false and no half scan is
    // taken for an answer.
    return PresenceLook{};
  }
  out.read = true;
  return out;
}

}  // namespace zp
