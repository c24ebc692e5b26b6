#include "snppd/table_desk.h"

#include <utility>

#include "journal/page_queue.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"
#include "store/pager_fields.h"

namespace zp {

namespace {

constexpr const char* kNotAvailable = "pager table not available";

std::string two(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// Opens the pager table shared, a few attempts apart; with `indexed` its
// index as well, with the open check (a damaged one is refused).
DbStatus open_pager_table(WorkArea& area, const std::string& dir, Clock& clock, bool indexed) {
  TableOptions options;
  options.clock = &clock;
  options.mode = OpenMode::Shared;
  DbStatus s;
  for (int attempt = 0; attempt < TableDesk::kOpenAttempts; ++attempt) {
    if (attempt > 0) clock.sleep_us(TableDesk::kOpenRetryMs * 1000LL);
    s = area.use(resolve(dir, kPagerTable), options);
    if (s.ok() || s.code != DbCode::SharingConflict) break;
  }
  ZP_TRY(s);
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

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool digits_equal(std::string_view phone, std::string_view digits) {
  std::size_t at = 0;
  for (char c : phone) {
    if (c < '0' || c > '9') continue;
    if (at >= digits.size() || digits[at] != c) return false;
    ++at;
  }
  return at == digits.size();
}

// The id resolved over the open table, reading its records in large blocks
// in file order (a SEND resolves every id again, so this is its cost).
PagerTarget resolve_in(WorkArea& area, const PagerId& id, bool adhoc) {
  PagerTarget t;
  t.refusal = "550 Error, Invalid Pager ID";
  const FieldInfo& name_field = area.fields()[static_cast<std::size_t>(area.field_index("NAME"))];
  const FieldInfo& phone_field = area.fields()[static_cast<std::size_t>(area.field_index("BEEP_PHONE"))];
  const std::size_t length = area.table().record_length();
  int matches = 0;
  std::string best_name;
  const DbStatus s = area.table().scan_blocks(1, [&](std::uint32_t first, std::string_view images) {
    for (std::size_t at = 0; at + length <= images.size(); at += length) {
      const std::string_view image = images.substr(at, length);
      if (image[0] == '*') continue;  // deleted
      const std::string_view name =
          without_trailing_blanks(image.substr(static_cast<std::size_t>(name_field.offset),
                                               static_cast<std::size_t>(name_field.width)));
      const std::string_view phone = image.substr(static_cast<std::size_t>(phone_field.offset),
                                                  static_cast<std::size_t>(phone_field.width));
      if (id.kind == PagerId::Kind::Name) {
        if (!same_name(name, id.key)) continue;
        ++matches;
      } else {
        if (!digits_equal(phone, id.key)) continue;
        if (matches > 0 && name >= best_name) continue;  // the first in name order wins
        matches = 1;
      }
      t.recno = first + static_cast<std::uint32_t>(at / length);
      best_name = std::string(name);
      t.beep_phone = std::string(without_trailing_blanks(phone));
    }
    return true;
  });
  if (!s.ok()) {
    t.refusal = "550 Error, Invalid Pager ID (pager table not available)";
    return t;
  }
  if (matches == 1) {
    if (number_digits(t.beep_phone).empty()) {
      t.refusal = "550 Error, Invalid Pager ID (no pager number)";
      return t;
    }
    t.kind = PagerTarget::Kind::Record;
    t.name = best_name;
    t.refusal.clear();
  } else if (matches > 1) {
    t.refusal = "550 Error, Invalid Pager ID (" + std::to_string(matches) + " records have this name)";
  } else if (id.kind == PagerId::Kind::Number && adhoc) {
    t.kind = PagerTarget::Kind::Number;
    t.beep_phone = id.key;
    t.refusal.clear();
  }
  return t;
}

bool same_target(const PagerTarget& a, const PagerTarget& b) {
  return a.kind == b.kind && a.recno == b.recno && a.beep_phone == b.beep_phone;
}

// The first empty entry of the current record (1..9); 0 when none is.
int free_entry(const WorkArea& area) {
  for (int n = 1; n <= kEntries; ++n) {
    if (area.get(numbered("DIALED", n)).num() != 0) continue;
    if (!area.get(numbered("DATE2CALL", n)).dat().empty()) continue;
    if (!rtrim(area.get(numbered("SENDPHONE", n)).str()).empty()) continue;
    return n;
  }
  return 0;
}

PageOutcome failed(std::string reason) { return {PageOutcome::Kind::Failed, std::move(reason)}; }

}  // namespace

TableDesk::TableDesk(std::string dir, const SnppSettings& settings, Clock& clock, LogSink log)
    : dir_(std::move(dir)), settings_(settings), clock_(clock), log_(std::move(log)) {}

PagerTarget TableDesk::resolve(const PagerId& id) {
  WorkArea area(&clock_);
  const DbStatus s = open_pager_table(area, dir_, clock_, false);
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
  if (const DbStatus s = open_pager_table(area, dir_, clock_, true); !s.ok()) {
    if (log_) log_("zulsnppd: pager table: " + s.message);
    return failed(kNotAvailable);
  }
  if (!same_target(resolve_in(area, order.id, settings_.adhoc), order.target)) {
    area.close();
    return {PageOutcome::Kind::Illegal, {}};
  }
  DbStatus s = area.go_to(order.target.recno);
  if (s.ok()) s = area.lock_record();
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
  const int entry = free_entry(area);
  if (entry == 0) {
    area.close();
    return failed("no free page entry for " + order.id.shown);
  }
  const DateTime& w = order.when;
  s = area.put(numbered("DATE2CALL", entry), Value::date(Date::from_ymd(w.year, w.month, w.day)));
  if (s.ok()) s = area.put(numbered("TIME2CALL", entry), Value::text(two(w.hour) + ":" + two(w.minute)));
  if (s.ok()) s = area.put(numbered("SENDPHONE", entry), Value::text(order.return_number));
  if (s.ok()) s = area.put(numbered("SENDNAME", entry), Value::text(order.sender));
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
    WorkArea area(&clock_);
    if (const DbStatus s = open_pager_table(area, dir_, clock_, false); !s.ok()) {
      if (log_) log_("zulsnppd: pager table: " + s.message);
      return failed(kNotAvailable);
    }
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
  p.due_time = two(order.when.hour) + ":" + two(order.when.minute);
  p.source = order.source;
  if (const DbStatus s = append_queued_page(dir_, p, clock_); !s.ok()) {
    if (log_) log_("zulsnppd: page queue: " + s.message);
    return failed("page queue not available");
  }
  return {PageOutcome::Kind::Queued, {}};
}

// An armed entry is dialed by the service's pass even without its queue
// row, so a queue that cannot be written only delays the page.
void TableDesk::queue(const PageOrder& order, int entry) {
  QueuedPage p;
  p.kind = QueuedPage::Kind::Entry;
  p.name = order.target.name;
  p.beep_phone = order.target.beep_phone;
  p.entry = entry;
  p.send_phone = order.return_number;
  p.send_name = order.sender;
  p.due_date = Date::from_ymd(order.when.year, order.when.month, order.when.day);
  p.due_time = two(order.when.hour) + ":" + two(order.when.minute);
  p.source = order.source;
  p.recno = order.target.recno;
  if (const DbStatus s = append_queued_page(dir_, p, clock_); !s.ok() && log_)
    log_("zulsnppd: page queue: " + s.message + " (the entry stays armed for the service's pass)");
}

}  // namespace zp
