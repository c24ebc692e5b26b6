#include "service/due_list.h"

#include <algorithm>

#include "service/due.h"
#include "service/record_image.h"
#include "store/pager_fields.h"

namespace zp {

namespace {

int two_digit(char a, char b) { return (a - '0') * 10 + (b - '0'); }

// The places of the fields the due list reads, found once per pass.
struct DuePlaces {
  std::array<Place, kEntries> dialed, date, time;
  std::array<Place, kTagGroups> tag;
  Place wake_flag, wake_time;
  std::array<Place, kWeekdays> week_flag, week_time;  // every day's, for the holiday rules
  Place name, beep_phone;

  DuePlaces(const DbfTable& table, int weekday) {
    for (int d = 1; d <= kWeekdays; ++d) {
      week_flag[static_cast<std::size_t>(d - 1)] = place(table, numbered("WD", d));
      week_time[static_cast<std::size_t>(d - 1)] = place(table, kWakeTimeFields[static_cast<std::size_t>(d - 1)]);
    }
    name = place(table, "NAME");
    beep_phone = place(table, "BEEP_PHONE");
    for (int n = 1; n <= kEntries; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      dialed[i] = place(table, numbered("DIALED", n));
      date[i] = place(table, numbered("DATE2CALL", n));
      time[i] = place(table, numbered("TIME2CALL", n));
    }
    for (int n = 1; n <= kTagGroups; ++n)
      tag[static_cast<std::size_t>(n - 1)] = place(table, numbered("PAGE_TAG", n));
    if (weekday >= 1 && weekday <= kWeekdays) {
      wake_flag = place(table, numbered("WD", weekday));
      wake_time = place(table, kWakeTimeFields[static_cast<std::size_t>(weekday - 1)]);
    }
  }
};

bool before(const DueItem& a, const DueItem& b) {
  return std::tuple(a.moment, a.kind, a.record, a.slot) < std::tuple(b.moment, b.kind, b.record, b.slot);
}

}  // namespace

std::int64_t moment_of(Date day, std::string_view hhmm) {
  return day.jdn * kMinutesADay + two_digit(hhmm[0], hhmm[1]) * 60 + two_digit(hhmm[3], hhmm[4]);
}

std::int64_t schedule_moment(Date date, std::string_view time) {
  if (date.empty()) return 0;
  const std::string_view t = time.substr(0, 5);
  if (valid_time_of_day(t)) return moment_of(date, t);
  if (t.find_first_not_of(' ') == std::string_view::npos) return date.jdn * kMinutesADay;
  return (date.jdn + 1) * kMinutesADay;
}

DbStatus DueList::build(DbfTable& table, const DueScope& scope, std::int64_t now_ms) {
  const DuePlaces at(table, scope.weekday);
  const std::int64_t horizon = scope.now + kLookAheadMinutes;
  std::vector<DueItem> found;
  const HolidayDay* holidays = scope.holidays && scope.holidays->matters() ? scope.holidays : nullptr;
  const HolidayRule wake_default = scope.mo ? holiday_rule(scope.mo->MOWAKEHOL) : HolidayRule::Ignore;
  const auto add_wake_up = [&](std::uint32_t record, std::string_view t) {
    if (!valid_time_of_day(t)) return;
    const std::int64_t m = moment_of(scope.today, t);
    if (m >= scope.wake_from && m <= horizon) found.push_back({DueItem::Kind::WakeUp, m, record, scope.weekday});
  };
  std::array<bool, kTagGroups> has_member{};
  const std::size_t length = table.record_length();
  const DbStatus s = table.scan_blocks(1, [&](std::uint32_t first, std::string_view block) {
    std::uint32_t record = first;
    for (std::size_t off = 0; off + length <= block.size(); off += length, ++record) {
      const std::string_view image = block.substr(off, length);
      if (image[0] == kDeletedMark) continue;
      for (std::size_t i = 0; i < at.dialed.size(); ++i) {
        if (!holds_one(at.dialed[i].in(image))) continue;
        const std::int64_t m = schedule_moment(date_from_dtos(at.date[i].in(image)), at.time[i].in(image));
        if (m <= horizon) found.push_back({DueItem::Kind::Entry, m, record, static_cast<int>(i) + 1});
      }
      if (holidays) {
        WakeWeek week;
        for (std::size_t d = 0; d < week.on.size(); ++d) {
          week.on[d] = holds_one(at.week_flag[d].in(image));
          week.time[d] = at.week_time[d].in(image);
        }
        if (week.any_on(*holidays) && !wake_up_placed(record, scope.today)) {
          const HolidayRule rule =
              scope.wake_rules ? scope.wake_rules->rule_for(at.name.in(image), at.beep_phone.in(image), wake_default)
                               : wake_default;
          const WakePlan plan = wake_up_plan(week, *holidays, rule);
          if (plan.action != WakePlan::Action::None) add_wake_up(record, plan.time);
        }
      } else if (holds_one(at.wake_flag.in(image)) && !wake_up_placed(record, scope.today)) {
        add_wake_up(record, at.wake_time.in(image));
      }
      for (std::size_t g = 0; g < at.tag.size(); ++g)
        if (!has_member[g] && holds_one(at.tag[g].in(image))) has_member[g] = true;
    }
    return true;
  });
  built_ = true;
  built_ms_ = now_ms;  // a failed pass too waits a minute before the next try
  if (!s.ok()) return s;
  if (scope.mo) {
    const ModemSettings& mo = *scope.mo;
    for (std::size_t g = 0; g < has_member.size(); ++g) {
      if (!has_member[g] || mo.MOTAGS[g] != 1 || rtrim(mo.MOTAG[g]).empty()) continue;
      const Date date = group_schedule(mo.MOTAGD[g], holiday_rule(mo.MOTAGH[g]), scope.calendar).date;
      const std::int64_t m = schedule_moment(date, mo.MOTAGT[g]);
      if (m <= horizon) found.push_back({DueItem::Kind::Group, m, 0, static_cast<int>(g) + 1});
    }
  }
  for (const auto& [number, plan] : plans_)
    found.push_back({DueItem::Kind::Retry, moment_of(plan.date, plan.time), plan.record, number});
  std::sort(found.begin(), found.end(), before);
  items_ = std::move(found);
  // Retry times of items no longer listed are forgotten.
  for (auto it = retry_at_.begin(); it != retry_at_.end();) {
    const bool listed = std::any_of(items_.begin(), items_.end(),
                                    [&](const DueItem& d) { return d.key() == it->first; });
    it = listed ? std::next(it) : retry_at_.erase(it);
  }
  return s;
}

std::optional<DueItem> DueList::next(std::int64_t now_moment, std::int64_t now_ms) const {
  for (const DueItem& item : items_) {
    if (item.moment > now_moment) break;
    auto retry = retry_at_.find(item.key());
    if (retry != retry_at_.end() && now_ms < retry->second) continue;
    return item;
  }
  return std::nullopt;
}

void DueList::done(const DueItem& item) {
  std::erase_if(items_, [&](const DueItem& d) { return d.key() == item.key(); });
  retry_at_.erase(item.key());
  if (item.kind == DueItem::Kind::Retry) plans_.erase(item.slot);
}

void DueList::add_item(const DueItem& item) {
  items_.insert(std::upper_bound(items_.begin(), items_.end(), item, before), item);
}

void DueList::plan(PlannedRetry retry) {
  if (!valid_time_of_day(retry.time) || retry.date.empty()) return;
  const int number = next_plan_++;
  const std::int64_t moment = moment_of(retry.date, retry.time);
  const std::uint32_t record = retry.record;
  plans_.emplace(number, std::move(retry));
  add_item({DueItem::Kind::Retry, moment, record, number});
}

const PlannedRetry* DueList::planned(const DueItem& item) const {
  if (item.kind != DueItem::Kind::Retry) return nullptr;
  auto it = plans_.find(item.slot);
  return it == plans_.end() ? nullptr : &it->second;
}

std::vector<PlannedRetry> DueList::plans() const {
  std::vector<PlannedRetry> out;
  for (const DueItem& item : items_)
    if (const PlannedRetry* p = planned(item)) out.push_back(*p);
  return out;
}

const PlannedRetry* DueList::next_plan() const {
  if (plans_.empty()) return nullptr;
  for (const DueItem& item : items_)
    if (const PlannedRetry* p = planned(item)) return p;
  return nullptr;
}

std::vector<PlannedRetry> DueList::take_plans() {
  std::vector<PlannedRetry> out = plans();
  std::erase_if(items_, [](const DueItem& d) { return d.kind == DueItem::Kind::Retry; });
  plans_.clear();
  return out;
}

void DueList::retry_later(const DueItem& item, std::int64_t now_ms) {
  retry_at_[item.key()] = now_ms + kRetryMs;
}

void DueList::placed_wake_up(std::uint32_t record, Date day) { wake_ups_placed_[record] = day; }

bool DueList::wake_up_placed(std::uint32_t record, Date day) const {
  auto it = wake_ups_placed_.find(record);
  return it != wake_ups_placed_.end() && it->second == day;
}

DbStatus group_members(DbfTable& table, int group, std::vector<std::uint32_t>& out) {
  const Place tag = place(table, numbered("PAGE_TAG", group));
  const Place name = place(table, "NAME");
  std::vector<std::pair<std::string, std::uint32_t>> members;
  const std::size_t length = table.record_length();
  const DbStatus s = table.scan_blocks(1, [&](std::uint32_t first, std::string_view block) {
    std::uint32_t record = first;
    for (std::size_t off = 0; off + length <= block.size(); off += length, ++record) {
      const std::string_view image = block.substr(off, length);
      if (image[0] != kDeletedMark && holds_one(tag.in(image)))
        members.emplace_back(std::string(name.in(image)), record);
    }
    return true;
  });
  if (!s.ok()) return s;
  std::sort(members.begin(), members.end());
  out.clear();
  for (const auto& m : members) out.push_back(m.second);
  return s;
}

DbStatus find_plan_records(DbfTable& table, std::vector<PlannedRetry>& plans) {
  if (plans.empty()) return {};
  const Place name = place(table, "NAME");
  const Place phone = place(table, "BEEP_PHONE");
  const std::size_t length = table.record_length();
  std::size_t left = plans.size();
  const DbStatus s = table.scan_blocks(1, [&](std::uint32_t first, std::string_view block) {
    std::uint32_t record = first;
    for (std::size_t off = 0; off + length <= block.size(); off += length, ++record) {
      const std::string_view image = block.substr(off, length);
      if (image[0] == kDeletedMark) continue;
      const std::string n = rtrim(name.in(image)), p = rtrim(phone.in(image));
      for (PlannedRetry& plan : plans)
        if (plan.record == 0 && plan.tag.name == n && plan.beep_phone == p) {
          plan.record = record;
          --left;
        }
    }
    return left > 0;
  });
  if (!s.ok()) return s;
  std::erase_if(plans, [](const PlannedRetry& p) { return p.record == 0; });
  return s;
}

}  // namespace zp
