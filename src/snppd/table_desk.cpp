/*
 * Resolves a pager id to a target, then carries out an order for that target by arming an entry in
 * the pager record or by queueing a dial of a bare number. Each call opens the table in its own
 * work area and nothing about the table is kept between calls, so a send resolves the id again and
 * answers Illegal when the outcome no longer equals the target in the order. Names are found
 * through the index, digits by a scan of the records. An entry is filled and armed under a record
 * lock, and its queue row is appended after the table is closed.
 */
#include "snppd/table_desk.h"

#include <utility>
#include <vector>

#include "journal/page_queue.h"
#include "journal/table_times.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"
#include "store/pager_fields.h"

namespace zp {

namespace {

constexpr const char* kNotAvailable = "pager table not available";


// Opens the pager table shared, a few attempts apart; with `indexed` its
// index as well, with the open check (a damaged one is refused).
DbStatus open_pager_table(WorkArea& area, const std::string& dir, Clock& clock, bool indexed) {
  TableOptions options;
  options.clock = &clock;
  options.mode = OpenMode::Shared;
  DbStatus s;
  // Only a sharing conflict is worth another attempt; any other error ends the loop at once. With
  // 4 attempts 200 ms apart, a table held elsewhere costs about 600 ms of waiting before the
  // conflict is returned.
  for (int attempt = 0; attempt < TableDesk::kOpenAttempts; ++attempt) {
    if (attempt > 0) clock.sleep_us(TableDesk::kOpenRetryMs * 1000LL);
    s = area.use(resolve(dir, kPagerTable), options);
    if (s.ok() || s.code != DbCode::SharingConflict) break;
  }
  ZP_TRY(s);
  // These checks come before the index is opened and before a caller reads or writes a field, so a
  // table that is cut short or has the wrong structure is refused while still untouched.
  if (area.lost_tail_records() > 0)
    return DbStatus::fail(DbCode::Damaged, "the table lost records at its end");
  if (const std::string fault = pager_structure_fault(area.fields()); !fault.empty())
    return DbStatus::fail(DbCode::Damaged, fault);
  if (indexed) ZP_TRY(area.set_index({resolve(dir, kPagerIndex)}));
  return DbStatus::success();
}

std::string_view without_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Compares only the digits of `phone`, skipping all other characters: "555-1234" equals "5551234".
// An extra digit fails inside the loop and a missing one fails the length test at the end, so a
// partial number does not match.
bool digits_equal(std::string_view phone, std::string_view digits) {
  std::size_t at = 0;
  for (char c : phone) {
    if (c < '0' || c > '9') continue;
    if (at >= digits.size() || digits[at] != c) return false;
    ++at;
  }
  return at == digits.size();
}

// Changes only a to z, whatever the locale, so other bytes reach the index seek exactly as they
// were given.
void ascii_upper(char& c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

// The live records whose NAME, trailing blanks dropped, is `want` with case
// ignored, through the index on NAME (its keys compare as bytes, so each
// spelling in upper and lower case lies elsewhere): a walk of the prefixes
// the index holds, letter by letter in both cases, that stops at every
// prefix no key begins with. It costs a few seeks per letter, whatever the
// size of the table.
class NameWalk {
 public:
  // An index must already be controlling the area, since its key size is read here. `want` is kept
  // as a view, so the caller's string has to outlive the walk.
  NameWalk(WorkArea& area, std::string_view want) : area_(area), want_(want) {
    key_size_ = static_cast<std::size_t>(area.controlling()->key_size());
  }
  DbStatus find(std::vector<std::uint32_t>& out) {
    // None of these can equal a NAME stripped of its trailing blanks and held within the key size.
    // They count as no match, not as an error, and `out` stays empty.
    if (want_.empty() || want_.size() > key_size_ || want_.back() == ' ') return DbStatus::success();
    std::string prefix;
    return descend(prefix, out);
  }

 private:
  // Goes depth first: for "Al" it seeks "A", then "AL" and "Al" below it if "A" was found, then
  // does the same from "a". `prefix` is one shared buffer, so each push is undone before the next
  // spelling is tried.
  DbStatus descend(std::string& prefix, std::vector<std::uint32_t>& out) {
    if (prefix.size() == want_.size()) return collect(prefix, out);
    char upper = want_[prefix.size()];
    ascii_upper(upper);
    const bool letter = upper >= 'A' && upper <= 'Z';
    // The second spelling is meaningful only for a letter; for a digit or a sign the loop below
    // uses the first one alone.
    const char spellings[2] = {upper, static_cast<char>(upper + 32)};
    for (int i = 0; i < (letter ? 2 : 1); ++i) {
      prefix.push_back(spellings[i]);
      DbStatus s = area_.seek(prefix);
      if (s.ok() && area_.found()) s = descend(prefix, out);
      prefix.pop_back();
      ZP_TRY(s);
    }
    return DbStatus::success();
  }
  // Every record whose key is the prefix and blanks.
  DbStatus collect(const std::string& prefix, std::vector<std::uint32_t>& out) {
    std::string key = prefix;
    // Padding to the full key width makes the match exact: a seek for "AL" alone would also stop
    // at "ALAN".
    key.resize(key_size_, ' ');
    ZP_TRY(area_.seek(key));
    while (area_.found() && !area_.eof()) {
      const std::string name = area_.get("NAME").str();
      // Equal keys lie next to each other in the index, so the first different name ends the run.
      // Deleted records inside the run are passed over without ending it.
      if (name.size() < key.size() || name.compare(0, key.size(), key) != 0) break;
      if (!area_.deleted()) out.push_back(area_.recno());
      ZP_TRY(area_.skip(1));
    }
    return DbStatus::success();
  }

  WorkArea& area_;
  std::string_view want_;
  std::size_t key_size_ = 0;
};

PagerTarget refused(std::string text) {
  PagerTarget t;
  t.refusal = std::move(text);
  return t;
}

// A record resolved: refused when it has no pager number.
PagerTarget record_target(std::uint32_t recno, std::string name, std::string beep_phone) {
  if (number_digits(beep_phone).empty()) return refused("550 Error, Invalid Pager ID (no pager number)");
  PagerTarget t;
  t.kind = PagerTarget::Kind::Record;
  t.recno = recno;
  t.name = std::move(name);
  t.beep_phone = std::move(beep_phone);
  return t;
}

// A name over the open table with its index in use.
PagerTarget resolve_name(WorkArea& area, const PagerId& id) {
  std::vector<std::uint32_t> records;
  if (!NameWalk(area, id.key).find(records).ok())
    return refused("550 Error, Invalid Pager ID (pager table not available)");
  if (records.size() > 1)
    return refused("550 Error, Invalid Pager ID (" + std::to_string(records.size()) + " records have this name)");
  // The walk has moved the area past the match, so the record must be made current again before
  // its fields are read.
  if (records.empty() || !area.go_to(records[0]).ok())
    return refused("550 Error, Invalid Pager ID");
  return record_target(records[0], rtrim(area.get("NAME").str()), rtrim(area.get("BEEP_PHONE").str()));
}

// A number over the open table, reading its records in large blocks in
// file order: the first live record in name order whose BEEP_PHONE has the
// number's digits.
PagerTarget resolve_number(WorkArea& area, const PagerId& id, bool adhoc) {
  const FieldInfo& name_field = area.fields()[static_cast<std::size_t>(area.field_index("NAME"))];
  const FieldInfo& phone_field = area.fields()[static_cast<std::size_t>(area.field_index("BEEP_PHONE"))];
  const std::size_t length = area.table().record_length();
  bool matched = false;
  std::uint32_t recno = 0;
  std::string best_name, best_phone;
  const DbStatus s = area.table().scan_blocks(1, [&](std::uint32_t first, std::string_view images) {
    // Steps through whole record images only; a remainder shorter than one record is not read.
    for (std::size_t at = 0; at + length <= images.size(); at += length) {
      const std::string_view image = images.substr(at, length);
      if (image[0] == '*') continue;  // deleted
      const std::string_view phone = image.substr(static_cast<std::size_t>(phone_field.offset),
                                                  static_cast<std::size_t>(phone_field.width));
      if (!digits_equal(phone, id.key)) continue;
      const std::string_view name =
          without_trailing_blanks(image.substr(static_cast<std::size_t>(name_field.offset),
                                               static_cast<std::size_t>(name_field.width)));
      // Names compare as bytes, so "ADAM" comes before "adam". With equal names the earlier record
      // stays, because >= rejects the later one.
      if (matched && name >= best_name) continue;  // the first in name order wins
      matched = true;
      // `first` is the number of the block's first record: with first 101, a length of 200 and
      // `at` 400, the record is 103.
      recno = first + static_cast<std::uint32_t>(at / length);
      best_name = std::string(name);
      best_phone = std::string(without_trailing_blanks(phone));
    }
    return true;
  });
  if (!s.ok()) return refused("550 Error, Invalid Pager ID (pager table not available)");
  if (matched) return record_target(recno, best_name, best_phone);
  // Only a completed scan without a match gets here, so a number that belongs to a live record is
  // never treated as a bare number.
  if (!adhoc) return refused("550 Error, Invalid Pager ID");
  PagerTarget t;
  t.kind = PagerTarget::Kind::Number;
  t.beep_phone = id.key;
  return t;
}

// The id resolved over the open table (its index in use for a name).
PagerTarget resolve_in(WorkArea& area, const PagerId& id, bool adhoc) {
  return id.kind == PagerId::Kind::Name ? resolve_name(area, id) : resolve_number(area, id, adhoc);
}

// The name is not compared here; arm_entry checks it once the record is locked.
bool same_target(const PagerTarget& a, const PagerTarget& b) {
  return a.kind == b.kind && a.recno == b.recno && a.beep_phone == b.beep_phone;
}

// The first empty entry of the current record (1..9); 0 when none is.
int free_entry(const WorkArea& area) {
  for (int n = 1; n <= kEntries; ++n) {
    // All three fields must be clear. If entry 1 is armed and entry 2 is unarmed but holds a
    // return number, entry 3 is the first that can be returned.
    if (area.get(numbered("DIALED", n)).num() != 0) continue;
    if (!area.get(numbered("DATE2CALL", n)).dat().empty()) continue;
    if (!rtrim(area.get(numbered("SENDPHONE", n)).str()).empty()) continue;
    return n;
  }
  return 0;
}

PageOutcome failed(std::string reason) { return {PageOutcome::Kind::Failed, std::move(reason)}; }

}  // namespace

// `settings` and `clock` are held by reference and must outlive the desk. The log sink may be
// empty, so it is tested before each use.
TableDesk::TableDesk(std::string dir, const SnppSettings& settings, Clock& clock, LogSink log)
    : dir_(std::move(dir)), settings_(settings), clock_(clock), log_(std::move(log)) {}

PagerTarget TableDesk::resolve(const PagerId& id) {
  WorkArea area(&clock_);
  // The index is opened only for a name, so a damaged index does not stop a number from being
  // resolved. The cause of a failure goes to the log; the client gets the general text.
  const DbStatus s = open_pager_table(area, dir_, clock_, id.kind == PagerId::Kind::Name);
  if (!s.ok()) {
    if (log_) log_("zulsnppd: pager table: " + s.message);
    PagerTarget t;
    t.refusal = std::string("550 Error, Invalid Pager ID (") + kNotAvailable + ")";
    return t;
  }
  PagerTarget t = resolve_in(area, id, settings_.adhoc);
  area.close();
  return t;
}

PageOutcome TableDesk::send(const PageOrder& order) {
  return order.target.kind == PagerTarget::Kind::Number ? queue_number(order) : arm_entry(order);
}

PageOutcome TableDesk::arm_entry(const PageOrder& order) {
  WorkArea area(&clock_);
  // The index is opened even when the id is digits, so that a table whose index is damaged is not
  // written.
  if (const DbStatus s = open_pager_table(area, dir_, clock_, true); !s.ok()) {
    if (log_) log_("zulsnppd: pager table: " + s.message);
    return failed(kNotAvailable);
  }
  if (!same_target(resolve_in(area, order.id, settings_.adhoc), order.target)) {
    area.close();
    return {PageOutcome::Kind::Illegal, {}};
  }
  // Resolving a number scans blocks without making the match current, so the area is moved to the
  // record before it is locked.
  DbStatus s = area.go_to(order.target.recno);
  if (s.ok()) s = area.lock_record();
  // The limit runs on the steady clock, so setting the time of day does not change it. With a wait
  // of 2 seconds and a retry every 100 ms, about 20 further attempts follow the first; with 0
  // there are none.
  const std::int64_t give_up = clock_.steady_ms() + settings_.lock_wait_seconds * 1000LL;
  while (s.code == DbCode::LockFailed && clock_.steady_ms() < give_up) {
    clock_.sleep_us(kLockRetryMs * 1000LL);
    s = area.lock_record();
  }
  if (s.code == DbCode::LockFailed) {
    area.close();
    return failed("pager record busy, try again");
  }
  // The lock read the record again: it must still be the one resolved.
  if (s.ok() && (area.deleted() || rtrim(area.get("NAME").str()) != order.target.name ||
                 rtrim(area.get("BEEP_PHONE").str()) != order.target.beep_phone)) {
    area.close();
    return {PageOutcome::Kind::Illegal, {}};
  }
  if (!s.ok()) {
    area.close();
    if (log_) log_("zulsnppd: pager table: " + s.message);
    return failed(kNotAvailable);
  }
  // The search runs under the lock, so two senders to the same pager cannot pick the same entry.
  const int entry = free_entry(area);
  if (entry == 0) {
    area.close();
    return failed("no free page entry for " + order.id.shown);
  }
  const DateTime& w = order.when;
  s = area.put(numbered("DATE2CALL", entry), Value::date(Date::from_ymd(w.year, w.month, w.day)));
  if (s.ok()) s = area.put(numbered("TIME2CALL", entry), Value::text(two_digits(w.hour) + ":" + two_digits(w.minute)));
  if (s.ok()) s = area.put(numbered("SENDPHONE", entry), Value::text(order.return_number));
  if (s.ok()) s = area.put(numbered("SENDNAME", entry), Value::text(order.sender));
  // The date, time, number and sender are committed before DIALED is set, so an interruption
  // between the two commits leaves an unarmed entry, not an armed one with missing fields.
  if (s.ok()) s = area.commit();
  if (s.ok()) s = area.put(numbered("DIALED", entry), Value::number(1));
  if (s.ok()) s = area.commit();
  const DbStatus u = area.unlock();
  area.close();
  if (!s.ok() || !u.ok()) {
    if (log_) log_("zulsnppd: pager table: " + (s.ok() ? u.message : s.message));
    return failed(kNotAvailable);
  }
  queue(order, entry);
  return {PageOutcome::Kind::Queued, {}};
}

PageOutcome TableDesk::queue_number(const PageOrder& order) {
  {
    // The area lives only in this block, so it is gone before the queue is written.
    WorkArea area(&clock_);
    if (const DbStatus s = open_pager_table(area, dir_, clock_, false); !s.ok()) {
      if (log_) log_("zulsnppd: pager table: " + s.message);
      return failed(kNotAvailable);
    }
    // If a record with these digits was added since the id was resolved, the kind is now Record
    // and the order is refused.
    if (!same_target(resolve_in(area, order.id, settings_.adhoc), order.target))
      return {PageOutcome::Kind::Illegal, {}};
  }
  QueuedPage p;
  p.kind = QueuedPage::Kind::Number;
  p.beep_phone = order.target.beep_phone;
  p.pdelay = settings_.adhoc_delay;
  p.send_phone = order.return_number;
  p.send_name = order.sender;
  p.due_date = Date::from_ymd(order.when.year, order.when.month, order.when.day);
  p.due_time = two_digits(order.when.hour) + ":" + two_digits(order.when.minute);
  p.source = order.source;
  // The queue row is the only trace of a bare number's page, so here a failed append fails the
  // page, unlike in queue().
  if (const DbStatus s = append_queued_page(dir_, p, clock_); !s.ok()) {
    if (log_) log_("zulsnppd: page queue: " + s.message);
    return failed("page queue not available");
  }
  return {PageOutcome::Kind::Queued, {}};
}

// An armed entry is dialed by the service's pass even without its queue
// row, so a queue that cannot be written only delays the page.
void TableDesk::queue(const PageOrder& order, int entry) {
  // Unlike a bare number's row, this one carries the name, entry and record number that lead back
  // to the armed entry.
  QueuedPage p;
  p.kind = QueuedPage::Kind::Entry;
  p.name = order.target.name;
  p.beep_phone = order.target.beep_phone;
  p.entry = entry;
  p.send_phone = order.return_number;
  p.send_name = order.sender;
  p.due_date = Date::from_ymd(order.when.year, order.when.month, order.when.day);
  p.due_time = two_digits(order.when.hour) + ":" + two_digits(order.when.minute);
  p.source = order.source;
  p.recno = order.target.recno;
  if (const DbStatus s = append_queued_page(dir_, p, clock_); !s.ok() && log_)
    log_("zulsnppd: page queue: " + s.message + " (the entry stays armed for the service's pass)");
}

}  // namespace zp
