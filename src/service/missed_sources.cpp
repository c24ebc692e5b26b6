#include "service/missed_sources.h"

#include <algorithm>

#include "journal/dial_journal.h"
#include "runtime/values/value.h"
#include "service/due_list.h"

namespace zp {

namespace {

constexpr int kLookBackDays = 7;

}  // namespace

const std::vector<MissedSource>& missed_sources() {
  static const std::vector<MissedSource> sources = {find_dropped_retries, find_queued_pages};
  return sources;
}

void find_dropped_retries(Context& ctx, const DateTime&, const DateTime& to, std::vector<MissedItem>& found) {
  JournalReader reader(&ctx.rt.clock);
  if (!reader.open(ctx.dir).ok()) return;
  const Date since{Date::from_ymd(to.year, to.month, to.day).jdn - kLookBackDays};
  // Newest first; the journal is in append order, so the walk ends at the
  // first row older than the look-back (rows of another station's clock a
  // little behind are still taken while they are in the span).
  for (std::uint32_t recno = reader.count(); recno >= 1; --recno) {
    JournalRow row;
    if (!reader.read(recno, row).ok()) break;
    if (!row.dial_date.empty() && row.dial_date < since) break;
    if (rtrim(row.result) != "DROPPED") continue;
    // A queued number's retry has no record to be sent from: its queue row
    // was set waiting again and is listed from the queue.
    if (rtrim(row.kind) == "SNPP") continue;
    MissedItem m;
    m.kind = MissedKind::Retry;
    m.name = rtrim(row.name);
    m.beep_phone = rtrim(row.beep_phone);
    m.entry = row.entry;
    m.due_date = row.next_date.empty() ? row.dial_date : row.next_date;
    m.due_time = row.next_date.empty() ? row.dial_time.substr(0, 5) : row.next_time.substr(0, 5);
    found.push_back(std::move(m));
  }
  reader.close();
}

MissedItem missed_item_of(const QueuedPage& row) {
  MissedItem m;
  const bool entry = row.kind == QueuedPage::Kind::Entry;
  m.kind = entry ? MissedKind::Entry : MissedKind::Snpp;
  m.name = entry ? row.name : row.send_name;
  m.beep_phone = row.beep_phone;
  m.entry = entry ? row.entry : 0;
  m.due_date = row.due_date;
  m.due_time = row.due_time.substr(0, 5);
  m.send_phone = row.send_phone;
  return m;
}

void find_queued_pages(Context& ctx, const DateTime&, const DateTime& to, std::vector<MissedItem>& found) {
  const char hhmm[] = {static_cast<char>('0' + to.hour / 10), static_cast<char>('0' + to.hour % 10), ':',
                       static_cast<char>('0' + to.minute / 10), static_cast<char>('0' + to.minute % 10)};
  const std::int64_t now = moment_of(Date::from_ymd(to.year, to.month, to.day), std::string_view(hhmm, 5));
  for (const QueuedPage& row : waiting_queued_pages(ctx.dir, ctx.rt.clock)) {
    if (schedule_moment(row.due_date, row.due_time) >= now) continue;  // due this minute or later: not missed
    MissedItem m = missed_item_of(row);
    if (std::none_of(found.begin(), found.end(), [&](const MissedItem& f) { return f.same_page(m); }))
      found.push_back(std::move(m));
  }
}

}  // namespace zp
