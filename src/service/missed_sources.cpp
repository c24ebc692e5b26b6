#include "service/missed_sources.h"

#include "journal/dial_journal.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

constexpr int kLookBackDays = 7;

}  // namespace

const std::vector<MissedSource>& missed_sources() {
  static const std::vector<MissedSource> sources = {find_dropped_retries};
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

}  // namespace zp
