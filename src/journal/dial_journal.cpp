#include "journal/dial_journal.h"

#include <algorithm>
#include <utility>

#include "journal/table_times.h"
#include "platform/files.h"
#include "platform/process.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"

namespace zp {

namespace {

constexpr std::size_t kBacklogRows = 100;
constexpr std::uint32_t kInterruptedScanRows = 1000;
constexpr std::int64_t kInterruptedAfterSeconds = 10 * 60;
// The bounded waits of a dial's journal: the append lock, and the open while
// another station renames a full journal (which takes milliseconds).
constexpr int kAppendWaitMs = 1000;
constexpr int kOpenTries = 10;  // 50 ms apart
constexpr int kOpenWaitMs = 50;
constexpr int kRotationNames = 99;

const char* const kDialing = "DIALING";
const char* const kInterrupted = "INTERRUPTED";
const char* const kFaultPrefix = "Journal not written: ";




// A text as the journal keeps it: no control character, cut to its field.
std::string field_text(std::string_view s, std::size_t width) { return without_controls(s).substr(0, width); }

int clamp_int(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

void clean(JournalRow& row) {
  row.dial_time = field_text(row.dial_time, 8);
  row.station = field_text(row.station, 20);
  row.kind = field_text(row.kind, 8);
  row.name = field_text(row.name, 40);
  row.entry = clamp_int(row.entry, 0, 99);
  row.beep_phone = field_text(row.beep_phone, 22);
  row.dial_cmd = field_text(row.dial_cmd, 100);
  row.result = field_text(row.result, 12);
  row.retry = clamp_int(row.retry, 0, 9);
  row.answer = field_text(row.answer, 40);
  row.next_time = field_text(row.next_time, 5);
  row.note = field_text(row.note, 30);
}

// The row with its date, time and station filled in when the caller left
// them empty, and every text made safe.
JournalRow prepared(Context& ctx, JournalRow row) {
  const DateTime now = ctx.rt.clock.now();
  if (row.dial_date.empty()) row.dial_date = day_of(now);
  if (row.dial_time.empty()) row.dial_time = clock_time_text(now);
  if (row.station.empty()) row.station = station_id();
  clean(row);
  return row;
}

std::vector<std::pair<std::string, Value>> values_of(const JournalRow& row) {
  return {
      {"DIALDATE", Value::date(row.dial_date)},  {"DIALTIME", Value::text(row.dial_time)},
      {"STATION", Value::text(row.station)},     {"KIND", Value::text(row.kind)},
      {"NAME", Value::text(row.name)},           {"ENTRY", Value::number(row.entry)},
      {"BEEP_PHONE", Value::text(row.beep_phone)}, {"DIALCMD", Value::text(row.dial_cmd)},
      {"RESULT", Value::text(row.result)},       {"RETRY", Value::number(row.retry)},
      {"ANSWER", Value::text(row.answer)},       {"NEXTDATE", Value::date(row.next_date)},
      {"NEXTTIME", Value::text(row.next_time)},  {"NOTE", Value::text(row.note)},
  };
}

JournalRow row_of(const WorkArea& area) {
  JournalRow row;
  row.dial_date = area.get("DIALDATE").dat();
  row.dial_time = rtrim(area.get("DIALTIME").str());
  row.station = rtrim(area.get("STATION").str());
  row.kind = rtrim(area.get("KIND").str());
  row.name = rtrim(area.get("NAME").str());
  row.entry = static_cast<int>(area.get("ENTRY").num());
  row.beep_phone = rtrim(area.get("BEEP_PHONE").str());
  row.dial_cmd = rtrim(area.get("DIALCMD").str());
  row.result = rtrim(area.get("RESULT").str());
  row.retry = static_cast<int>(area.get("RETRY").num());
  row.answer = rtrim(area.get("ANSWER").str());
  row.next_date = area.get("NEXTDATE").dat();
  row.next_time = rtrim(area.get("NEXTTIME").str());
  row.note = rtrim(area.get("NOTE").str());
  return row;
}

// A table under the journal's name whose fields are not the journal's is
// not written (another program's file, or a damaged header).
DbStatus check_layout(const WorkArea& area) {
  const auto& want = journal_fields();
  const auto& have = area.fields();
  bool same = want.size() == have.size();
  for (std::size_t i = 0; same && i < want.size(); ++i)
    same = have[i].name == want[i].name && have[i].type == want[i].type && have[i].width == want[i].width;
  if (same) return DbStatus::success();
  return DbStatus::fail(DbCode::Damaged, area.table().path() + " is damaged: not the fields of the dial journal");
}

std::string journal_path(const Context& ctx) { return resolve(ctx.dir, kJournalTable); }

// Opens the journal in `mode` (made when it is missing). A shared open
// refused while another station renames a full journal is tried again a
// few times, and so is any open that another station's rotation overtook:
// the name gone between the look and the open, or the file opened renamed
// away before its lock was had (the lock is then on the rotated journal,
// and a row appended there would be lost to this one).
DbStatus open_journal(Context& ctx, WorkArea& area, OpenMode mode) {
  Clock* clock = &ctx.rt.clock;
  TableOptions options;
  options.clock = clock;
  options.mode = mode;
  options.append_wait_ms = kAppendWaitMs;
  DbStatus s;
  for (int attempt = 0; attempt < kOpenTries; ++attempt) {
    if (attempt > 0) db_wait_ms(clock, kOpenWaitMs);
    const std::string path = journal_path(ctx);
    if (!file_exists(path)) {
      const DbStatus made = create_journal_table(path, clock);
      // Another station may have made it a moment ago: its table is as good.
      if (!made.ok() && !file_exists(path)) return made;
    }
    s = area.use(path, options);
    if (s.ok() && !area.table().names_this_file(path)) {
      area.close();
      s = DbStatus::fail(DbCode::SharingConflict, path + " was replaced by another station while it was opened");
      continue;
    }
    if (s.ok()) {
      s = check_layout(area);
      if (!s.ok()) area.close();
      return s;
    }
    if (s.code == DbCode::NotFound) continue;
    if (s.code != DbCode::SharingConflict || mode == OpenMode::Exclusive) return s;
  }
  return s;
}

// The year of the first row, 0 when there is none.
int first_row_year(WorkArea& area) {
  if (area.reccount() == 0 || !area.go_to(1).ok() || area.eof()) return 0;
  int year = 0, month = 0, day = 0;
  area.get("DIALDATE").dat().to_ymd(year, month, day);
  return year;
}

bool rotation_due(Context& ctx, WorkArea& area, int& year) {
  const std::uint32_t rows = area.reccount();
  if (rows == 0) return false;
  year = first_row_year(area);
  const double limit = ctx.st.mo.MOJRNMAX;
  const bool full = limit > 0 && rows >= limit;
  return full || (year > 0 && year < ctx.rt.clock.now().year);
}

// Renames the journal to the first free "ZULJ" + YY + NN + ".DBF" and makes
// an empty one in its place, when no other station has it open; otherwise
// nothing happens and the next dial tries again.
void rotate(Context& ctx) {
  WorkArea whole(&ctx.rt.clock);
  if (!open_journal(ctx, whole, OpenMode::Exclusive).ok()) return;
  int year = 0;
  // Checked again under the exclusive open: another station may have
  // rotated it between our look and now.
  if (!rotation_due(ctx, whole, year)) return;
  const std::string path = journal_path(ctx);
  const std::string yy = two_digits(year % 100);
  for (int n = 1; n <= kRotationNames; ++n) {
    const std::string target = resolve(ctx.dir, "ZULJ" + yy + two_digits(n) + ".DBF");
    if (file_exists(target)) continue;
    if (!rename_file(path, target)) return;
    // The empty journal goes in place while the old one is still held
    // exclusive, so a station waiting for it finds the new one.
    create_journal_table(path, &ctx.rt.clock);
    return;
  }
}

void keep_in_backlog(Context& ctx, const JournalRow& row) {
  ctx.journal_backlog.push_back(row);
  while (ctx.journal_backlog.size() > kBacklogRows) ctx.journal_backlog.pop_front();
}

// Opens the journal shared for an append: rotated first when due, and the
// rows of the backlog written, in order, before anything else goes in.
DbStatus open_for_append(Context& ctx, WorkArea& area) {
  ZP_TRY(open_journal(ctx, area, OpenMode::Shared));
  int year = 0;
  if (rotation_due(ctx, area, year)) {
    area.close();
    rotate(ctx);
    ZP_TRY(open_journal(ctx, area, OpenMode::Shared));
  }
  while (!ctx.journal_backlog.empty()) {
    DbStatus s = area.append_record(values_of(ctx.journal_backlog.front()), Durability::LogRow);
    if (s.ok()) s = area.unlock();
    if (!s.ok()) {
      area.close();
      return s;
    }
    ctx.journal_backlog.pop_front();
  }
  return DbStatus::success();
}

}  // namespace

const std::vector<FieldDef>& journal_fields() {
  static const std::vector<FieldDef> fields = {
      {"DIALDATE", 'D', 8, 0},    {"DIALTIME", 'C', 8, 0}, {"STATION", 'C', 20, 0},
      {"KIND", 'C', 8, 0},        {"NAME", 'C', 40, 0},    {"ENTRY", 'N', 2, 0},
      {"BEEP_PHONE", 'C', 22, 0}, {"DIALCMD", 'C', 100, 0}, {"RESULT", 'C', 12, 0},
      {"RETRY", 'N', 1, 0},       {"ANSWER", 'C', 40, 0},  {"NEXTDATE", 'D', 8, 0},
      {"NEXTTIME", 'C', 5, 0},    {"NOTE", 'C', 30, 0},
  };
  return fields;
}

DbStatus create_journal_table(const std::string& path, Clock* clock) {
  return DbfTable::create(path, journal_fields(), clock, false);
}

JournalDial::JournalDial(Context& ctx, JournalRow row)
    : ctx_(ctx), row_(prepared(ctx, std::move(row))), area_(&ctx.rt.clock) {
  row_.result = kDialing;
  DbStatus s = open_for_append(ctx_, area_);
  if (s.ok()) s = area_.append_record(values_of(row_), Durability::LogRow);
  if (s.ok()) {
    recno_ = area_.recno();
    return;
  }
  area_.close();
  keep_in_backlog(ctx_, row_);
  in_backlog_ = true;
  fault_ = kFaultPrefix + s.message;
}

JournalDial::~JournalDial() {
  if (area_.used()) area_.close();
}

void JournalDial::finish(const std::string& result, const std::string& answer, Date next_date,
                         const std::string& next_time) {
  if (finished_) return;
  finished_ = true;
  row_.result = result;
  row_.answer = answer;
  row_.next_date = next_date;
  row_.next_time = next_time;
  clean(row_);
  if (recno_ == 0) {
    // The backlog's copy, when it is still there (the oldest rows go first).
    if (in_backlog_ && !ctx_.journal_backlog.empty()) {
      JournalRow& kept = ctx_.journal_backlog.back();
      if (kept.dial_date == row_.dial_date && kept.dial_time == row_.dial_time &&
          kept.dial_cmd == row_.dial_cmd && kept.result == kDialing)
        kept = row_;
    }
    return;
  }
  DbStatus s = area_.put("RESULT", Value::text(row_.result));
  if (s.ok()) s = area_.put("ANSWER", Value::text(row_.answer));
  if (s.ok()) s = area_.put("NEXTDATE", Value::date(row_.next_date));
  if (s.ok()) s = area_.put("NEXTTIME", Value::text(row_.next_time));
  if (s.ok()) s = area_.commit();
  if (s.ok()) s = area_.sync();
  const DbStatus u = area_.unlock();
  if (s.ok()) s = u;
  area_.close();
  if (!s.ok()) fault_ = kFaultPrefix + s.message;
}

std::string append_journal_row(Context& ctx, JournalRow row) {
  row = prepared(ctx, std::move(row));
  WorkArea area(&ctx.rt.clock);
  DbStatus s = open_for_append(ctx, area);
  if (s.ok()) s = area.append_record(values_of(row), Durability::Synced);
  if (s.ok()) s = area.unlock();
  if (s.ok()) s = area.sync();
  area.close();
  if (s.ok()) return {};
  keep_in_backlog(ctx, row);
  return kFaultPrefix + s.message;
}

void mark_interrupted_dials(Context& ctx) {
  const std::string path = journal_path(ctx);
  if (!file_exists(path)) return;
  WorkArea area(&ctx.rt.clock);
  if (!open_journal(ctx, area, OpenMode::Shared).ok()) return;
  const std::uint32_t rows = area.reccount();
  const std::uint32_t first = rows > kInterruptedScanRows ? rows - kInterruptedScanRows + 1 : 1;
  bool changed = false;
  for (std::uint32_t r = first; r <= rows; ++r) {
    if (!area.go_to(r).ok() || area.eof() || area.deleted()) continue;
    if (rtrim(area.get("RESULT").str()) != kDialing) continue;
    // A live dial holds its row's lock: only a dead station's row is had.
    if (!area.lock_record().ok()) continue;
    // The lock read the row again: its dial may have ended meanwhile.
    if (rtrim(area.get("RESULT").str()) == kDialing && area.put("RESULT", Value::text(kInterrupted)).ok())
      changed = area.commit().ok() || changed;
    area.unlock();
  }
  if (changed) area.sync();
  area.close();
}

JournalReader::JournalReader(Clock* clock) : clock_(clock), area_(clock) {}

DbStatus JournalReader::open(const std::string& dir) {
  close();
  const std::string path = resolve(dir, kJournalTable);
  if (!file_exists(path)) return DbStatus::fail(DbCode::NotFound, path + " not found");
  TableOptions options;
  options.clock = clock_;
  options.mode = OpenMode::Shared;
  options.read_only = true;
  ZP_TRY(area_.use(path, options));
  const DbStatus s = check_layout(area_);
  if (!s.ok()) area_.close();
  return s;
}

void JournalReader::close() {
  if (area_.used()) area_.close();
}

bool JournalReader::is_open() const { return area_.used(); }

std::uint32_t JournalReader::count() {
  std::uint32_t n = 0;
  if (!area_.used() || !area_.table().count(n).ok()) return 0;
  return n;
}

DbStatus JournalReader::read(std::uint32_t recno, JournalRow& out) {
  if (!area_.used()) return DbStatus::fail(DbCode::NotOpen, "no journal open");
  ZP_TRY(area_.go_to(recno));
  if (area_.eof() || area_.recno() != recno)
    return DbStatus::fail(DbCode::NotFound, "no row " + std::to_string(recno));
  out = row_of(area_);
  return DbStatus::success();
}

std::string shown_result(const JournalRow& row, const DateTime& now) {
  const std::string result = rtrim(row.result);
  if (result != kDialing) return result;
  const std::int64_t age = seconds_of(day_of(now), clock_time_text(now)) - seconds_of(row.dial_date, row.dial_time);
  return age > kInterruptedAfterSeconds ? kInterrupted : result;
}

}  // namespace zp
