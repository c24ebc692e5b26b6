// What the decisions on missed pages do, applied by the station that made
// them: Send late marks the row for the service, Skip disarms the entry or
// claims the group as done through the same locks as a page of it, and
// Flag leaves the row waiting (the services hold the page).
#include <map>
#include <set>
#include <utility>

#include "journal/claims.h"
#include "journal/dial_journal.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/work_area.h"
#include "service/missed_scan.h"
#include "service/record_image.h"
#include "store/pager_fields.h"
#include "store/table_look.h"

namespace zp {

namespace {

constexpr int kLockTries = 20;  // 50 ms apart: a second at most
constexpr int kLockWaitMs = 50;

using Owner = std::pair<std::string, std::string>;  // NAME, BEEP_PHONE

// The records of the owners named, by one walk of the table.
std::map<Owner, std::vector<std::uint32_t>> records_of(Context& ctx, const std::set<Owner>& owners) {
  std::map<Owner, std::vector<std::uint32_t>> out;
  look_at_table(ctx, kPagerTable, "", [&](WorkArea& area) {
    DbfTable& table = area.table();
    const Place name = place(table, "NAME"), phone = place(table, "BEEP_PHONE");
    const std::size_t length = table.record_length();
    table.scan_blocks(1, [&](std::uint32_t first, std::string_view block) {
      std::uint32_t record = first;
      for (std::size_t off = 0; off + length <= block.size(); off += length, ++record) {
        const std::string_view image = block.substr(off, length);
        if (image[0] == kDeletedMark) continue;
        Owner o{rtrim(std::string(name.in(image))), rtrim(std::string(phone.in(image)))};
        if (owners.count(o) != 0) out[o].push_back(record);
      }
      return true;
    });
  });
  return out;
}

// Disarms the entry of the item in one of the owner's records, under the
// record's lock, only while it is still armed with the listed date and
// time. True when it did.
bool disarm_entry(Context& ctx, WorkArea& area, const MissedItem& item, const std::vector<std::uint32_t>& records) {
  if (item.entry < 1 || item.entry > kEntries) return false;
  const std::string dialed = numbered("DIALED", item.entry);
  for (std::uint32_t record : records) {
    if (!area.go_to(record).ok()) continue;
    DbStatus s = area.lock_record();
    for (int i = 0; i < kLockTries && s.code == DbCode::LockFailed; ++i) {
      db_wait_ms(&ctx.rt.clock, kLockWaitMs);
      s = area.lock_record();
    }
    if (!s.ok()) continue;
    // The lock read the record again.
    const bool still = !area.deleted() && rtrim(area.get("NAME").str()) == rtrim(item.name) &&
                       rtrim(area.get("BEEP_PHONE").str()) == rtrim(item.beep_phone) &&
                       area.get(dialed).num() == 1 &&
                       area.get(numbered("DATE2CALL", item.entry)).dat() == item.due_date &&
                       area.get(numbered("TIME2CALL", item.entry)).str().substr(0, 5) == item.due_time.substr(0, 5);
    if (still) s = area.put(dialed, Value::number(0));
    if (still && s.ok()) s = area.commit();
    area.unlock();
    if (still && s.ok()) return true;
  }
  return false;
}

// Claims the group's page as done, as a service claims it before paging,
// and sets its status to 0: true when this station skipped it (no claim of
// it stood, and its status was still 1 with the listed date and time).
bool skip_group(Context& ctx, const MissedItem& item) {
  const int n = item.entry;
  if (n < 1 || n > kTagGroups) return false;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  const auto stands = [&](const ModemSettings& mo) {
    return mo.MOTAGS[i] == 1 && mo.MOTAGD[i] == item.due_date &&
           mo.MOTAGT[i].substr(0, 5) == item.due_time.substr(0, 5) && rtrim(mo.MOTAG[i]) == rtrim(item.beep_phone);
  };
  if (modem_settings_changed(ctx.dir, ctx.st.mo_seen)) read_modem_settings(ctx);
  if (!stands(ctx.st.mo)) return false;
  ClaimsTable claims(ctx.dir, ctx.rt.clock, this_claimant());
  claims.open(ctx.rt.today());
  ClaimKey key;
  key.kind = ClaimKey::Kind::Group;
  key.name = ctx.st.mo.MOTAGNAM[i];
  key.beep_phone = ctx.st.mo.MOTAG[i];
  key.entry = n;
  key.due_date = ctx.st.mo.MOTAGD[i];
  key.due_time = ctx.st.mo.MOTAGT[i];
  const GroupClaim claim = claims.claim_group(key);
  // Another station pages it (or took over a dead one's page): not skipped.
  if (claim.claim == Claim::Taken || claim.claim == Claim::Busy || !claim.last_name.empty()) return false;
  claims.group_done(claim);
  bool skipped = false;
  const DbStatus saved = save_modem_settings(ctx.rt, ctx.vars, ctx.dir, ctx.st.mo_seen, kModemSettingsFile, [&] {
    skipped = stands(ctx.st.mo);
    if (skipped) ctx.st.mo.MOTAGS[i] = 0;
    return skipped;
  });
  return saved.ok() && skipped;
}

void journal_skip(Context& ctx, const MissedItem& item) {
  JournalRow row;
  row.kind = missed_kind_text(item.kind);
  row.name = item.name;
  row.entry = item.entry;
  row.beep_phone = item.beep_phone;
  row.result = "SKIPPED";
  row.note = "missed page of " + month_day_time(item.due_date, item.due_time);
  append_journal_row(ctx, std::move(row));
}

std::string two(int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

}  // namespace

std::string late_by_note(std::int64_t minutes) {
  if (minutes < 0) minutes = 0;
  return "late by " + std::to_string(minutes / 60) + "h" + two(static_cast<int>(minutes % 60)) + "m";
}

std::string month_day_time(Date day, const std::string& hhmm) {
  int y = 0, m = 0, d = 0;
  day.to_ymd(y, m, d);
  return two(m) + "/" + two(d) + " " + hhmm.substr(0, 5);
}

void apply_missed_decisions(Context& ctx, const std::vector<MissedItem>& items,
                            const std::vector<MissedDecision>& decisions) {
  MissedList list(ctx.dir, ctx.rt.clock);
  std::set<Owner> owners;
  for (std::size_t k = 0; k < items.size() && k < decisions.size(); ++k)
    if (decisions[k] == MissedDecision::Skip && items[k].kind == MissedKind::Entry)
      owners.insert({rtrim(items[k].name), rtrim(items[k].beep_phone)});
  std::map<Owner, std::vector<std::uint32_t>> records;
  WorkArea area(&ctx.rt.clock);
  if (!owners.empty()) {
    records = records_of(ctx, owners);
    TableOptions options;
    options.clock = &ctx.rt.clock;
    area.use(resolve(ctx.dir, kPagerTable), options);  // not opened: no entry is disarmed
  }
  for (std::size_t k = 0; k < items.size() && k < decisions.size(); ++k) {
    const MissedItem& item = items[k];
    switch (decisions[k]) {
      case MissedDecision::Flag:
        break;
      case MissedDecision::SendLate:
        list.change_status(item, MissedStatus::Waiting, MissedStatus::Send);
        break;
      case MissedDecision::Skip: {
        bool skipped = true;  // a wake-up call or a retry: nothing to undo, only not dialed
        if (item.kind == MissedKind::Entry)
          skipped = area.used() && disarm_entry(ctx, area, item, records[{rtrim(item.name), rtrim(item.beep_phone)}]);
        else if (item.kind == MissedKind::Group)
          skipped = skip_group(ctx, item);
        // An entry or group that no longer stands as listed was changed,
        // paged or skipped by another station meanwhile: its row is left
        // for that station, or for the next scan to mark CHANGED.
        if (skipped && list.change_status(item, MissedStatus::Waiting, MissedStatus::Skipped))
          journal_skip(ctx, item);
        break;
      }
    }
  }
  area.close();
}

void missed_pages_at_start(Context& ctx, bool attended, const MissedDecider& screen) {
  MissedList(ctx.dir, ctx.rt.clock).prune(ctx.rt.today());
  const MissedScan scan = scan_missed_pages(ctx);
  if (!scan.ran || scan.found.empty()) return;
  if (attended && screen)
    apply_missed_decisions(ctx, scan.waiting, screen(ctx, scan));
  else
    apply_missed_decisions(ctx, scan.found, policy_decisions(ctx.st.mo, scan.found));
}

}  // namespace zp
