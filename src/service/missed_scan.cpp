// The scan of missed pages: the window from the presence table, one fast
// walk of the pager table for entries, wake-up calls and group members, the
// settings for the groups, the journal for dropped retries; the finds that
// are new go into the list.
#include "service/missed_scan.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "journal/claims.h"
#include "journal/service_presence.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/work_area.h"
#include "service/due.h"
#include "service/due_list.h"
#include "service/group_claim.h"
#include "service/holiday_plan.h"
#include "service/missed_sources.h"
#include "service/record_image.h"
#include "store/pager_fields.h"
#include "store/table_look.h"

namespace zp {

namespace {

// Bounds the search for wake-up calls, and the window when the presence table gives no last-seen
// time; seven days reach each weekday once.
constexpr int kLookBackDays = 7;

Date day_of(const DateTime& t) { return Date::from_ymd(t.year, t.month, t.day); }

std::int64_t moment_of_time(const DateTime& t) {
  return day_of(t).jdn * kMinutesADay + t.hour * 60 + t.minute;
}

// The places of the fields the scan reads, found once per walk.
struct ScanPlaces {
  Place name, beep_phone, wake_number;
  std::array<Place, kEntries> dialed, date, time, send_phone;
  std::array<Place, kWeekdays> wake_flag, wake_time;
  std::array<Place, kTagGroups> tag;

  explicit ScanPlaces(const DbfTable& table)
      : name(place(table, "NAME")), beep_phone(place(table, "BEEP_PHONE")), wake_number(place(table, "WAKENUMB")) {
    for (int n = 1; n <= kEntries; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      dialed[i] = place(table, numbered("DIALED", n));
      date[i] = place(table, numbered("DATE2CALL", n));
      time[i] = place(table, numbered("TIME2CALL", n));
      send_phone[i] = place(table, numbered("SENDPHONE", n));
    }
    for (int d = 1; d <= kWeekdays; ++d) {
      const std::size_t i = static_cast<std::size_t>(d - 1);
      wake_flag[i] = place(table, numbered("WD", d));
      wake_time[i] = place(table, kWakeTimeFields[i]);
    }
    for (int g = 1; g <= kTagGroups; ++g) tag[static_cast<std::size_t>(g - 1)] = place(table, numbered("PAGE_TAG", g));
  }
};

std::string text_of(std::string_view bytes) { return rtrim(std::string(bytes)); }

// The time of day is the remainder after whole days, so the moment must not be negative: a
// remainder of 425 gives 7 and 5, hence "07:05".
std::string hhmm_of(std::int64_t moment) {
  const int m = static_cast<int>(moment % kMinutesADay);
  const auto two = [](int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; };
  return two(m / 60) + ":" + two(m % 60);
}

// The wake-up calls the claims table shows as placed: owner, number, day.
using Placed = std::set<std::tuple<std::string, std::string, std::int32_t>>;

// False when the claims table is there but cannot be read: made calls
// cannot then be told from missed ones.
bool read_placed_wake_ups(Context& ctx, Date since, Placed& out) {
  // No table means no claims yet, so an empty set is a true answer here, unlike the failed open
  // below.
  if (!file_exists(resolve(ctx.dir, kClaimsTable))) return true;
  WorkArea area(&ctx.rt.clock);
  TableOptions options;
  options.clock = &ctx.rt.clock;
  options.read_only = true;
  DbStatus s = area.use(resolve(ctx.dir, kClaimsTable), options);
  if (!s.ok()) return false;
  for (s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
    if (area.deleted() || rtrim(area.get("KIND").str()) != "WAKEUP") continue;
    const Date day = area.get("DUEDATE").dat();
    if (day < since) continue;
    out.emplace(rtrim(area.get("NAME").str()), rtrim(area.get("BEEP_PHONE").str()), day.jdn);
  }
  area.close();
  // A read that breaks off midway also returns false: a half-filled set would make placed calls
  // look missed.
  return s.ok();
}

// The WAITING rows of entries and groups, looked for in the walk: a row
// whose entry or group no longer stands as listed is CHANGED.
struct Waiting {
  // The flags in still run parallel to rows, and entries holds indexes into rows. Groups are not
  // in entries; find_groups() goes through rows for them.
  std::vector<MissedItem> rows;
  std::vector<bool> still;
  std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> entries;  // by owner and number
};

bool entry_matches(const MissedItem& w, const ScanPlaces& at, std::string_view image) {
  if (w.entry < 1 || w.entry > kEntries) return false;
  const std::size_t i = static_cast<std::size_t>(w.entry - 1);
  return holds_one(at.dialed[i].in(image)) && date_from_dtos(at.date[i].in(image)) == w.due_date &&
         at.time[i].in(image).substr(0, 5) == std::string_view(w.due_time).substr(0, 5);
}

// The end is left out: a page due in the minute of the scan is not late yet. With from equal to
// to, nothing is contained.
struct Window {
  std::int64_t from = 0, to = 0;  // [from, to) in minutes
  bool contains(std::int64_t m) const { return m >= from && m < to; }
};

// Date and time are split back out of the moment, so a call or group moved by a holiday is listed
// on its new day, at an HH:MM time.
MissedItem page_item(MissedKind kind, std::string name, std::string phone, int entry, std::int64_t moment,
                     std::string send) {
  MissedItem m;
  m.kind = kind;
  m.name = std::move(name);
  m.beep_phone = std::move(phone);
  m.entry = entry;
  m.due_date = Date{static_cast<std::int32_t>(moment / kMinutesADay)};
  m.due_time = hhmm_of(moment);
  m.send_phone = std::move(send);
  return m;
}

// The walk: entries, wake-up calls, group members. False when the table
// could not be read.
// A wake-up call held by a holiday rule is not missed; a moved one is
// missed at its new minute.
bool walk_pager_table(Context& ctx, const Window& w, Date today, bool wake_ups_known, const Placed& placed,
                      const HolidayCalendar& calendar, const WakeRules& rules,
                      Waiting& waiting, std::vector<MissedItem>& found, std::array<bool, kTagGroups>& has_member) {
  // A wake-up call recurs weekly and carries no date, so however long the service was away, only
  // the last seven days count; a later window start still holds.
  const Window wake{std::max(w.from, w.to - kLookBackDays * kMinutesADay), w.to};
  // Seven times 24 hours touch eight calendar days: at 10:00 on a Wednesday the window opens at
  // 10:00 the Wednesday before. They are worked out once, as the holidays are the same for all
  // records.
  std::array<HolidayDay, kLookBackDays + 1> days;
  for (int back = 0; back < kLookBackDays + 1; ++back)
    days[static_cast<std::size_t>(back)] = holiday_day(calendar, Date{today.jdn - back});
  const HolidayRule wake_default = holiday_rule(ctx.st.mo.MOWAKEHOL);
  DbStatus walked;
  const DbStatus looked = look_at_table(ctx, kPagerTable, "", [&](WorkArea& area) {
    DbfTable& table = area.table();
    const ScanPlaces at(table);
    const std::size_t length = table.record_length();
    walked = table.scan_blocks(1, [&](std::uint32_t, std::string_view block) {
      for (std::size_t off = 0; off + length <= block.size(); off += length) {
        const std::string_view image = block.substr(off, length);
        if (image[0] == kDeletedMark) continue;
        for (std::size_t g = 0; g < at.tag.size(); ++g)
          if (!has_member[g] && holds_one(at.tag[g].in(image))) has_member[g] = true;
        bool named = false;
        std::string name, phone;
        const auto owner = [&] {
          if (!named) {
            name = text_of(at.name.in(image));
            phone = text_of(at.beep_phone.in(image));
            named = true;
          }
        };
        for (std::size_t i = 0; i < at.dialed.size(); ++i) {
          if (!holds_one(at.dialed[i].in(image))) continue;
          const Date date = date_from_dtos(at.date[i].in(image));
          const std::string_view time = at.time[i].in(image).substr(0, 5);
          if (date.empty() || !valid_time_of_day(time)) continue;  // "at once": never missed
          const std::int64_t m = moment_of(date, time);
          if (!w.contains(m)) continue;
          owner();
          found.push_back(page_item(MissedKind::Entry, name, phone, static_cast<int>(i) + 1, m,
                                    text_of(at.send_phone[i].in(image))));
        }
        if (wake_ups_known) {
          std::optional<WakeWeek> week;
          HolidayRule rule = wake_default;
          // Runs from today backwards and stops at the first find, so at most one call per record
          // is listed. A call due later today falls outside the window, and the search goes on to
          // yesterday.
          for (int back = 0; back < kLookBackDays + 1; ++back) {
            const HolidayDay& hday = days[static_cast<std::size_t>(back)];
            const Date day = hday.day;
            const std::size_t d = static_cast<std::size_t>(weekday_row_of(day) - 1);
            std::string time;  // a time of day fits in the string itself
            if (!hday.matters()) {
              if (!holds_one(at.wake_flag[d].in(image))) continue;
              time = at.wake_time[d].in(image);
            } else {
              // Built once per record, at the first day a holiday touches. The times are views
              // into the block, so the week must not outlive this record's turn.
              if (!week) {
                week.emplace();
                for (std::size_t k = 0; k < week->on.size(); ++k) {
                  week->on[k] = holds_one(at.wake_flag[k].in(image));
                  week->time[k] = at.wake_time[k].in(image);
                }
                owner();
                rule = rules.rule_for(name, phone, wake_default);
              }
              const WakePlan plan = wake_up_plan(*week, hday, rule);
              // Held calls end here. A moved one turns up on its new day, where the plan says
              // Place: held on 12/25, it is found when the loop looks at 12/26, if that is a
              // working day.
              if (plan.action != WakePlan::Action::Place) continue;
              time = plan.time;
            }
            if (!valid_time_of_day(time)) continue;
            const std::int64_t m = moment_of(day, time);
            if (!wake.contains(m)) continue;
            owner();
            if (placed.count({name, phone, day.jdn}) != 0) continue;  // made: the latest missed is later
            // The entry number is the weekday row of the day the call would have been placed, not
            // of the holiday it came from: moved from Thursday to Friday gives 5.
            found.push_back(page_item(MissedKind::WakeUp, name, phone, static_cast<int>(d) + 1, m,
                                      text_of(at.wake_number.in(image))));
            break;  // the latest one only
          }
        }
        // Waiting rows are judged against each live record, outside the window test. Several
        // records may share a name and number, so one matching record is enough to keep a row.
        if (!waiting.entries.empty()) {
          owner();
          const auto it = waiting.entries.find({name, phone});
          if (it != waiting.entries.end())
            for (std::size_t k : it->second)
              if (entry_matches(waiting.rows[k], at, image)) waiting.still[k] = true;
        }
      }
      return true;
    });
  });
  // Opening and scanning can fail separately; a walk cut short must count as failed, or rows whose
  // records were not reached would be marked CHANGED.
  return looked.ok() && walked.ok();
}

// A group page a holiday rule cancels is not missed; a moved one is missed
// at its new moment.
void find_groups(const ModemSettings& mo, const Window& w, const std::array<bool, kTagGroups>& has_member,
                 const HolidayCalendar* calendar, Waiting& waiting, std::vector<MissedItem>& found) {
  for (std::size_t g = 0; g < has_member.size(); ++g) {
    // Leaving here or at the holiday test below keeps still false, so a waiting row of a group
    // switched off, without a number or cancelled by a holiday becomes CHANGED.
    if (mo.MOTAGS[g] != 1 || rtrim(mo.MOTAG[g]).empty()) continue;
    const GroupSchedule schedule = group_schedule_of(mo, static_cast<int>(g), calendar);
    if (schedule.skipped) continue;
    const Date date = schedule.date;
    const std::string_view time = std::string_view(mo.MOTAGT[g]).substr(0, 5);
    // Compared with the moved date, as that is the one page_item() stored. This comes before the
    // member test, so a group that lost its members keeps its row.
    for (std::size_t k = 0; k < waiting.rows.size(); ++k) {
      const MissedItem& r = waiting.rows[k];
      if (r.kind == MissedKind::Group && r.entry == static_cast<int>(g) + 1 && r.due_date == date &&
          r.due_time.substr(0, 5) == time && rtrim(r.name) == rtrim(mo.MOTAGNAM[g]) &&
          rtrim(r.beep_phone) == rtrim(mo.MOTAG[g]))
        waiting.still[k] = true;
    }
    if (!has_member[g] || date.empty() || !valid_time_of_day(time)) continue;
    const std::int64_t m = moment_of(date, time);
    if (!w.contains(m)) continue;
    found.push_back(page_item(MissedKind::Group, rtrim(mo.MOTAGNAM[g]), rtrim(mo.MOTAG[g]),
                              static_cast<int>(g) + 1, m, rtrim(mo.MOTAG[g])));
  }
}

// Padded or cut to 80 characters, so a shorter message wipes the rest of the row and a longer one
// cannot run past it.
void tell(Context& ctx, const std::string& fault) {
  if (fault.empty()) return;
  std::string line = fault;
  line.resize(80, ' ');
  ctx.rt.con.say(24, 0, line);
}

}  // namespace

// Each kind has its own setting and fallback. Only exactly 1, 2 or 3 passes and becomes the enum
// value of that number; 0 or 1.5 gives 2 for a wake-up call, 1 for the others.
MissedDecision missed_policy(const ModemSettings& mo, MissedKind kind) {
  double value = 0, fallback = 0;
  switch (kind) {
    case MissedKind::WakeUp: value = mo.MOMISSWAK, fallback = 2; break;
    case MissedKind::Group: value = mo.MOMISSGRP, fallback = 1; break;
    default: value = mo.MOMISSENT, fallback = 1; break;
  }
  if (value != 1 && value != 2 && value != 3) value = fallback;
  return static_cast<MissedDecision>(static_cast<int>(value));
}

// One decision per item in the same order, since apply_missed_decisions() pairs the two lists by
// index.
std::vector<MissedDecision> policy_decisions(const ModemSettings& mo, const std::vector<MissedItem>& items) {
  std::vector<MissedDecision> out;
  out.reserve(items.size());
  for (const MissedItem& m : items) out.push_back(missed_policy(mo, m.kind));
  return out;
}

// Checks presence and list first, then judges rows and collects finds in memory, and changes the
// list only at the end. Until ran is set the caller applies nothing, so an early return leaves the
// pages untouched.
MissedScan scan_missed_pages(Context& ctx) {
  MissedScan out;
  Clock& clock = ctx.rt.clock;
  ServicePresence presence(ctx.dir, clock, this_claimant());
  const PresenceLook look = presence.look();
  MissedList list(ctx.dir, clock);
  if (!look.read) {
    out.fault = presence.take_fault();
    tell(ctx, out.fault);
    return out;
  }
  if (look.other_live) return out;
  std::vector<MissedItem> rows;
  list.read_all(rows);
  if (list.failed()) {
    out.fault = list.take_fault();
    tell(ctx, out.fault);
    return out;
  }
  out.ran = true;
  out.to = clock.now();
  const Date today = day_of(out.to);
  if (look.latest_seen) {
    out.from = *look.latest_seen;
  } else {
    // The time of day is kept and only the date goes back: 03/10 14:20 gives 03/03 14:20.
    out.from = out.to;
    Date{today.jdn - kLookBackDays}.to_ymd(out.from.year, out.from.month, out.from.day);
  }
  const Window window{moment_of_time(out.from), moment_of_time(out.to)};

  Waiting waiting;
  // Only entries and groups are checked against the table and the settings; waiting wake-up calls
  // and retries are left as they are.
  for (const MissedItem& r : rows)
    if (r.status == MissedStatus::Waiting && (r.kind == MissedKind::Entry || r.kind == MissedKind::Group)) {
      // The size before push_back is the index this row is about to take, so the map must be
      // filled first.
      if (r.kind == MissedKind::Entry) waiting.entries[{rtrim(r.name), rtrim(r.beep_phone)}].push_back(waiting.rows.size());
      waiting.rows.push_back(r);
    }
  waiting.still.assign(waiting.rows.size(), false);

  // An empty window finds nothing, but the rows waiting are still judged.
  std::vector<MissedItem> found;
  if (window.from < window.to || !waiting.rows.empty()) {
    Placed placed;
    const bool known = read_placed_wake_ups(ctx, Date{today.jdn - kLookBackDays}, placed);
    std::array<bool, kTagGroups> has_member{};
    HolidayCalendar calendar(ctx.dir, &ctx.rt.clock);
    WakeRules rules(ctx.dir, &ctx.rt.clock);
    calendar.refresh();
    rules.refresh();
    if (!walk_pager_table(ctx, window, today, known, placed, calendar, rules, waiting, found, has_member)) {
      // The pager table cannot be read now: nothing is listed, and the
      // rows waiting stay as they are.
      found.clear();
      waiting.still.assign(waiting.rows.size(), true);
    } else {
      // Another station may have changed the groups; rereading keeps an old copy of the settings
      // from marking rows CHANGED that still stand.
      if (modem_settings_changed(ctx.dir, ctx.st.mo_seen)) read_modem_settings(ctx);
      find_groups(ctx.st.mo, window, has_member, calendar.empty() ? nullptr : &calendar, waiting, found);
    }
  }
  // Runs even when the pager table could not be read, as the sources add finds of their own; found
  // was cleared before this, so nothing of theirs is lost.
  for (const MissedSource& source : missed_sources()) source(ctx, out.from, out.to, found);
  if (!found.empty() && list.add_new(found, this_claimant().station))
    for (const MissedItem& m : found)
      if (m.row != 0) out.found.push_back(m);

  for (std::size_t k = 0; k < waiting.rows.size(); ++k)
    if (!waiting.still[k] && list.change_status(waiting.rows[k], MissedStatus::Waiting, MissedStatus::Changed)) {
      waiting.rows[k].status = MissedStatus::Changed;
      out.changed.push_back(waiting.rows[k]);
    }
  // Read again so that waiting holds this scan's new rows and lacks those just marked CHANGED.
  list.read_all(rows);
  for (MissedItem& r : rows)
    if (r.status == MissedStatus::Waiting) out.waiting.push_back(std::move(r));
  out.fault = list.take_fault();
  tell(ctx, out.fault);
  return out;
}

}  // namespace zp
