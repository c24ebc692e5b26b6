// Wake-up calls and group pages on holidays: a rule of Ignore pages as
// always, Skip holds the page with one "HOLIDAY" row at its minute, Move
// holds it and pages it on the next day that is not a holiday, at its time;
// several holidays in a row give one moved call; a day with a call of its
// own keeps only that one; a record's own rule follows its name and number;
// a page overdue from before the holiday goes out on it; a skipped group is
// claimed as its page is, so a second service neither pages it nor writes a
// second row; a damaged calendar is named and no holiday is applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "journal/claims.h"
#include "journal/dial_journal.h"
#include "journal/holiday_edit.h"
#include "journal/holidays.h"
#include "journal/missed_pages.h"
#include "platform/files.h"
#include "service/holiday_plan.h"
#include "service/missed_scan.h"
#include "service_fixture.h"

namespace zp {
namespace {

using test::ServiceFixture;

Date day(int y, int m, int d) { return Date::from_ymd(y, m, d); }

struct HolidayRow {
  Date day;
  const char* name;
  int every_year = 0;
};

// 12/28/2026 is a Monday; 12/25 a Friday, 12/26 a Saturday.
const Date kMonday = day(2026, 12, 28);

struct Holidays : ServiceFixture {
  Holidays() {
    f.display.keep_frames = false;
    make_table({"ADAMS", "BAKER", "CLARK"});
    pager("ADAMS", "5551000");
    pager("BAKER", "5552000");
    set("ADAMS", {{"WAKENUMB", Value::text("4444")}});
  }

  void holidays(const std::vector<HolidayRow>& rows) {
    const std::string path = resolve(ctx.dir, kHolidayTable);
    std::filesystem::remove(path);
    ASSERT_TRUE(create_holiday_table(path, &f.clock).ok());
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
    for (const HolidayRow& r : rows)
      ASSERT_TRUE(a.append_record({{"HDATE", Value::date(r.day)},
                                   {"HNAME", Value::text(r.name)},
                                   {"EVERYYEAR", Value::number(r.every_year)}})
                      .ok());
    a.close();
  }
  // The wake-up call of `record` on weekday row `weekday` (1 = Monday).
  void wake_up(const std::string& record, int weekday, const std::string& time) {
    set(record, {{numbered("WD", weekday), Value::number(1)},
                 {kWakeTimeFields[static_cast<std::size_t>(weekday - 1)], Value::text(time)}});
  }
  void own_rule(const std::string& name, const std::string& phone, HolidayRule rule) {
    std::string error;
    ASSERT_EQ(set_wake_rule(ctx.dir, &f.clock, name, phone, &rule, error), HolidayEdit::Done) << error;
  }
  void settings(const std::function<void(ModemSettings&)>& change) {
    write_settings_elsewhere(change);
    ASSERT_TRUE(read_modem_settings(ctx));
  }
  static std::int64_t ms_of(const DateTime& t) {
    return (Date::from_ymd(t.year, t.month, t.day).jdn * 86400LL + t.hour * 3600 + t.minute * 60 + t.second) *
           1000LL;
  }
  static std::int64_t ms_of(Date d, int hour, int minute) {
    return (d.jdn * 86400LL + hour * 3600 + minute * 60) * 1000LL;
  }
  // The virtual clock moved on to hh:mm of `d`.
  void clock_to(Date d, int hour, int minute) {
    const std::int64_t ahead = ms_of(d, hour, minute) - ms_of(f.clock.now());
    ASSERT_GE(ahead, 0);
    f.clock.advance_ms(ahead);
  }
  // A service run from hh:mm of `d` to `to_hour`:`to_minute` of the same day.
  void run_on(Date d, int hour, int minute, int to_hour, int to_minute) {
    clock_to(d, hour, minute);
    if (HasFatalFailure()) return;
    run_for(ms_of(d, to_hour, to_minute) - ms_of(f.clock.now()));
  }
  std::vector<JournalRow> journal() {
    std::vector<JournalRow> rows;
    JournalReader reader(&f.clock);
    if (!reader.open(ctx.dir).ok()) return rows;
    for (std::uint32_t n = 1; n <= reader.count(); ++n) {
      JournalRow row;
      EXPECT_TRUE(reader.read(n, row).ok());
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<JournalRow> rows_of(const std::string& kind, const std::string& result) {
    std::vector<JournalRow> out;
    for (const JournalRow& r : journal())
      if (rtrim(r.kind) == kind && rtrim(r.result).rfind(result, 0) == 0) out.push_back(r);
    return out;
  }
  // The dials of the service, as the journal has them: when and the note.
  std::vector<JournalRow> dialed(const std::string& kind) {
    std::vector<JournalRow> out;
    for (const JournalRow& r : journal())
      if (rtrim(r.kind) == kind && !rtrim(r.dial_cmd).empty()) out.push_back(r);
    return out;
  }
};

// One held or moved wake-up call as the journal shows it.
struct Expected {
  Date date;
  const char* time;  // HH:MM
  const char* note;
};

struct WakeCase {
  const char* name;
  std::function<void(Holidays&)> arrange;
  // Service runs, each from 06:59 to 08:05 of the day.
  std::vector<Date> run_days;
  std::vector<Expected> dials;  // the wake-up calls placed
  std::vector<Expected> held;   // the HOLIDAY rows
};

struct WakeUps : Holidays, ::testing::WithParamInterface<WakeCase> {};

void monday_call(Holidays& t, double rule) {
  t.holidays({{kMonday, "Test Day"}});
  t.wake_up("ADAMS", 1, "07:00");
  t.settings([rule](ModemSettings& mo) { mo.MOWAKEHOL = rule; });
}

const WakeCase kWakeCases[] = {
    {"IgnorePlacesTheHolidaysCall", [](Holidays& t) { monday_call(t, 0); }, {kMonday},
     {{kMonday, "07:00", ""}}, {}},
    {"SkipPlacesNothingAndWritesOneRow", [](Holidays& t) { monday_call(t, 1); },
     {kMonday, Date{kMonday.jdn + 1}}, {}, {{kMonday, "07:00", "skipped: Test Day"}}},
    {"MovePlacesTheCallOnTuesdayAtItsTime", [](Holidays& t) { monday_call(t, 2); },
     {kMonday, Date{kMonday.jdn + 1}, Date{kMonday.jdn + 2}},
     {{Date{kMonday.jdn + 1}, "07:00", "moved from 12/28"}}, {{kMonday, "07:00", "moved: Test Day"}}},
    {"MoveGivesWayToTheNextDaysOwnCall",
     [](Holidays& t) {
       monday_call(t, 2);
       t.wake_up("ADAMS", 2, "06:30");
     },
     {kMonday, Date{kMonday.jdn + 1}}, {{Date{kMonday.jdn + 1}, "06:30", ""}},
     {{kMonday, "07:00", "moved: Test Day"}}},
    {"HolidaysInARowGiveOneCallAtTheEarliestTime",
     [](Holidays& t) {
       t.holidays({{day(2026, 12, 25), "Christmas Day", 1}, {day(2026, 12, 26), "Boxing Day"}});
       t.wake_up("ADAMS", 5, "07:00");
       t.wake_up("ADAMS", 6, "08:00");
       t.settings([](ModemSettings& mo) { mo.MOWAKEHOL = 2; });
     },
     {day(2026, 12, 25), day(2026, 12, 26), day(2026, 12, 27)}, {{day(2026, 12, 27), "07:00", "moved from 12/25"}},
     {{day(2026, 12, 25), "07:00", "moved: Christmas Day"}, {day(2026, 12, 26), "08:00", "moved: Boxing Day"}}},
    {"AnEveryYearRowOfAnotherYearHolds",
     [](Holidays& t) {
       t.holidays({{day(2019, 12, 28), "Yearly Day", 1}});
       t.wake_up("ADAMS", 1, "07:00");
       t.settings([](ModemSettings& mo) { mo.MOWAKEHOL = 1; });
     },
     {kMonday}, {}, {{kMonday, "07:00", "skipped: Yearly Day"}}},
    {"AOneTimeRowOfAnotherYearDoesNot",
     [](Holidays& t) {
       t.holidays({{day(2019, 12, 28), "Once", 0}});
       t.wake_up("ADAMS", 1, "07:00");
       t.settings([](ModemSettings& mo) { mo.MOWAKEHOL = 1; });
     },
     {kMonday}, {{kMonday, "07:00", ""}}, {}},
    {"TheRecordsOwnRuleOverridesTheDefault",
     [](Holidays& t) {
       monday_call(t, 0);
       t.own_rule("ADAMS", "5551000", HolidayRule::Skip);
     },
     {kMonday}, {}, {{kMonday, "07:00", "skipped: Test Day"}}},
    {"ARenamedRecordFollowsTheDefaultAgain",
     [](Holidays& t) {
       monday_call(t, 0);
       t.own_rule("ADAMS", "5551000", HolidayRule::Skip);
       t.set("ADAMS", {{"NAME", Value::text("ADAMSON")}});
     },
     {kMonday}, {{kMonday, "07:00", ""}}, {}},
    {"ANewNumberLosesTheOwnRuleToo",
     [](Holidays& t) {
       monday_call(t, 1);
       t.own_rule("ADAMS", "5551000", HolidayRule::Ignore);
       t.pager("ADAMS", "5551001");
     },
     {kMonday}, {}, {{kMonday, "07:00", "skipped: Test Day"}}},
};

TEST_P(WakeUps, FollowTheHolidayRule) {
  const WakeCase& c = GetParam();
  c.arrange(*this);
  if (HasFatalFailure()) return;
  for (Date d : c.run_days) {
    run_on(d, 6, 29, 8, 5);
    if (HasFatalFailure()) return;
  }
  const auto placed = dialed("WAKEUP");
  ASSERT_EQ(placed.size(), c.dials.size()) << f.dump();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(placed[i].dial_date, c.dials[i].date);
    EXPECT_EQ(placed[i].dial_time.substr(0, 5), c.dials[i].time);
    EXPECT_EQ(rtrim(placed[i].note), c.dials[i].note);
  }
  const auto held = rows_of("WAKEUP", "HOLIDAY");
  ASSERT_EQ(held.size(), c.held.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].dial_date, c.held[i].date);
    EXPECT_EQ(held[i].dial_time.substr(0, 5), c.held[i].time) << "at the minute of the call";
    EXPECT_EQ(rtrim(held[i].note), c.held[i].note);
    EXPECT_EQ(rtrim(held[i].dial_cmd), "") << "no dial";
    EXPECT_EQ(rtrim(held[i].name), "ADAMS");
  }
  if (!c.dials.empty() && std::string(c.dials[0].note).empty() && !c.held.empty())
    EXPECT_EQ(dials().size(), 1u) << "only the day's own call";
}

INSTANTIATE_TEST_SUITE_P(Service, WakeUps, ::testing::ValuesIn(kWakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Holidays, AMovedCallGoesOutWithTheBytesOfAnyWakeUpCall) {
  monday_call(*this, 2);
  run_on(kMonday, 6, 59, 7, 5);
  EXPECT_TRUE(dials().empty());
  run_on(Date{kMonday.jdn + 1}, 6, 59, 7, 5);
  ASSERT_EQ(dials().size(), 1u);
  EXPECT_EQ(dials()[0].data, "ATDT5551000,,       4444#\r\r");
}

// A held call another service claimed first: this one neither writes a row
// nor dials, as with a call the other placed.
TEST_F(Holidays, AHeldCallAnotherServiceClaimedIsLeftToIt) {
  monday_call(*this, 1);
  clock_to(kMonday, 6, 59);
  ClaimsTable other(ctx.dir, f.clock, {"desk2/pts/4", 200});
  other.open(kMonday);
  ClaimKey key;
  key.kind = ClaimKey::Kind::WakeUp;
  key.name = field("ADAMS", "NAME").str();
  key.beep_phone = field("ADAMS", "BEEP_PHONE").str();
  key.entry = 1;
  key.due_date = kMonday;
  key.due_time = "07:00";
  ASSERT_EQ(other.claim_wake_up(key), Claim::Mine);
  run_for(ms_of(kMonday, 7, 5) - ms_of(f.clock.now()));
  EXPECT_TRUE(dials().empty());
  EXPECT_TRUE(rows_of("WAKEUP", "HOLIDAY").empty());
}

// Groups: group 1 of ADAMS and BAKER, its page at 09:00 of `date`, rule `rule`.
void holiday_group(Holidays& t, Date date, double rule) {
  t.holidays({{kMonday, "Test Day"}});
  t.set("ADAMS", {{"PAGE_TAG1", Value::number(1)}});
  t.set("BAKER", {{"PAGE_TAG1", Value::number(1)}});
  t.settings([&](ModemSettings& mo) {
    ServiceFixture::arm_group(mo, 0, "777", date, "09:00");
    mo.MOTAGNAM[0] = "NIGHT SHIFT";
    mo.MOTAGH[0] = rule;
  });
}

TEST_F(Holidays, ASkippedGroupIsCancelledAtItsMomentPagingNobody) {
  holiday_group(*this, kMonday, 1);
  run_on(kMonday, 8, 58, 9, 5);
  EXPECT_TRUE(dials().empty()) << f.dump();
  EXPECT_EQ(ctx.st.mo.MOTAGS[0], 0);
  EXPECT_EQ(setting("MOTAG1S").num(), 0) << "saved";
  const auto rows = rows_of("GROUP", "HOLIDAY");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rtrim(rows[0].note), "skipped: Test Day");
  EXPECT_EQ(rtrim(rows[0].name), "NIGHT SHIFT");
  EXPECT_EQ(rows[0].dial_time.substr(0, 5), "09:00");
  EXPECT_EQ(ctx.st.mo.MOTAGD[0], kMonday) << "the date typed stays";
}

TEST_F(Holidays, ASkippedGroupAnotherServiceClaimedIsLeftToIt) {
  holiday_group(*this, kMonday, 1);
  ClaimsTable other(ctx.dir, f.clock, {"desk2/pts/4", 200});
  other.open(kMonday);
  ClaimKey key;
  key.kind = ClaimKey::Kind::Group;
  key.name = ctx.st.mo.MOTAGNAM[0];
  key.beep_phone = ctx.st.mo.MOTAG[0];
  key.entry = 1;
  key.due_date = kMonday;
  key.due_time = ctx.st.mo.MOTAGT[0];
  clock_to(kMonday, 8, 58);
  const GroupClaim claim = other.claim_group(key);
  ASSERT_EQ(claim.claim, Claim::Mine);
  other.group_done(claim);
  // The other service saves the status a little after its claim.
  f.clock.on_sleep = [this, done = false]() mutable {
    if (done || f.clock.now().hour < 9 || f.clock.now().minute < 2) return;
    done = true;
    write_settings_elsewhere([](ModemSettings& mo) { mo.MOTAGS[0] = 0; });
  };
  run_for(ms_of(kMonday, 9, 6) - ms_of(f.clock.now()));
  EXPECT_TRUE(dials().empty());
  EXPECT_TRUE(rows_of("GROUP", "HOLIDAY").empty()) << "the claiming service writes the row";
  EXPECT_EQ(ctx.st.mo.MOTAGS[0], 0);
}

TEST_F(Holidays, AMovedGroupIsPagedOnTheNextWorkingDayAtItsTime) {
  holiday_group(*this, kMonday, 2);
  run_on(kMonday, 8, 58, 9, 5);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(ctx.st.mo.MOTAGS[0], 1);
  run_on(Date{kMonday.jdn + 1}, 0, 0, 9, 5);
  const auto paged = dialed("GROUP");
  ASSERT_EQ(paged.size(), 2u) << f.dump();
  for (const JournalRow& r : paged) {
    EXPECT_EQ(r.dial_date, Date{kMonday.jdn + 1});
    EXPECT_EQ(r.dial_time.substr(0, 5), "09:00") << "not at midnight";
    EXPECT_EQ(rtrim(r.note), "moved from 12/28");
  }
  EXPECT_EQ(dials()[0].data, "ATDT5551000,,       777#\r\r");
  EXPECT_EQ(ctx.st.mo.MOTAGS[0], 0);
  EXPECT_TRUE(rows_of("GROUP", "HOLIDAY").empty());
}

TEST_F(Holidays, AGroupOverdueFromTheDayBeforeIsPagedOnTheHoliday) {
  holiday_group(*this, Date{kMonday.jdn - 1}, 1);
  run_on(kMonday, 8, 0, 8, 10);
  EXPECT_EQ(dialed("GROUP").size(), 2u) << f.dump();
  EXPECT_TRUE(rows_of("GROUP", "HOLIDAY").empty());
  EXPECT_EQ(ctx.st.mo.MOTAGS[0], 0);
}

TEST_F(Holidays, ASkippedGroupFoundOverdueIsCancelledNotListedAsMissed) {
  holiday_group(*this, kMonday, 1);
  run_on(kMonday, 10, 0, 10, 5);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(rows_of("GROUP", "HOLIDAY").size(), 1u);
  MissedList list(ctx.dir, f.clock);
  std::vector<MissedItem> missed;
  list.read_all(missed);
  EXPECT_TRUE(missed.empty()) << "a cancelled page is not missed";
}

TEST_F(Holidays, ADamagedCalendarIsNamedAndAppliesNoHoliday) {
  monday_call(*this, 1);
  {
    std::ofstream(resolve(ctx.dir, kHolidayTable), std::ios::binary | std::ios::trunc) << "not a table";
  }
  f.display.keep_frames = true;
  run_on(kMonday, 6, 59, 7, 2);
  EXPECT_EQ(dialed("WAKEUP").size(), 1u) << "no holidays";
  bool named = false;
  for (const auto& frame : frames())
    named = named || frame.cells.row_text(24).rfind("Holiday table damaged: holidays not applied", 0) == 0;
  EXPECT_TRUE(named);
}

// The missed-pages scan on the day after the holiday, no service having run:
// a call Skip held is not listed, a moved one is listed at its new minute;
// a group Skip cancelled is not listed, a moved one is at its new day.
TEST_F(Holidays, TheMissedPagesScanListsWhatTheRulesLeaveDue) {
  const struct {
    double rule;
    std::vector<std::pair<MissedKind, Date>> listed;  // besides the calls of the week before
  } cases[] = {
      {1, {}},
      {2, {{MissedKind::WakeUp, Date{kMonday.jdn + 1}}, {MissedKind::Group, Date{kMonday.jdn + 1}}}},
  };
  holiday_group(*this, kMonday, 0);
  wake_up("ADAMS", 1, "07:00");
  clock_to(Date{kMonday.jdn + 1}, 10, 0);
  for (const auto& c : cases) {
    std::filesystem::remove(resolve(ctx.dir, kMissedTable));
    settings([&](ModemSettings& mo) {
      mo.MOWAKEHOL = c.rule;
      mo.MOTAGH[0] = c.rule;
    });
    const MissedScan scan = scan_missed_pages(ctx);
    std::vector<std::pair<MissedKind, Date>> listed;
    for (const MissedItem& m : scan.found) {
      EXPECT_NE(m.due_date, kMonday) << "nothing is missed on the holiday itself";
      if (m.due_date >= kMonday) listed.emplace_back(m.kind, m.due_date);
      if (m.due_date > kMonday) EXPECT_EQ(m.due_time, m.kind == MissedKind::WakeUp ? "07:00" : "09:00");
    }
    EXPECT_EQ(listed, c.listed) << "rule " << c.rule;
  }
}

// The plan of one day alone: the holiday itself under each rule, and the
// working day after it, where only Move brings a call.
TEST(HolidayPlan, AMondayCallOnTheHolidayAndTheDayAfter) {
  const Date tue{kMonday.jdn + 1};
  WakeWeek week;
  week.on[0] = true;
  week.time[0] = "07:00";
  HolidayDay holiday;
  holiday.day = kMonday;
  holiday.weekday = 1;
  const Holiday test_day{kMonday, "Test Day", false};
  holiday.holiday = &test_day;
  HolidayDay after;
  after.day = tue;
  after.weekday = 2;
  after.run_before = {kMonday};
  const struct {
    HolidayRule rule;
    const HolidayDay* day;
    WakePlan::Action action;
    const char* note;
  } cases[] = {
      {HolidayRule::Ignore, &holiday, WakePlan::Action::Place, ""},
      {HolidayRule::Skip, &holiday, WakePlan::Action::Skip, "skipped: Test Day"},
      {HolidayRule::Move, &holiday, WakePlan::Action::Move, "moved: Test Day"},
      {HolidayRule::Ignore, &after, WakePlan::Action::None, ""},
      {HolidayRule::Skip, &after, WakePlan::Action::None, ""},
      {HolidayRule::Move, &after, WakePlan::Action::Place, "moved from 12/28"},
  };
  for (const auto& c : cases) {
    const WakePlan plan = wake_up_plan(week, *c.day, c.rule);
    EXPECT_EQ(plan.action, c.action) << static_cast<int>(c.rule) << " " << c.note;
    EXPECT_EQ(plan.note(), c.note);
    if (plan.action != WakePlan::Action::None) EXPECT_EQ(plan.time, "07:00");
  }
}

}  // namespace
}  // namespace zp
