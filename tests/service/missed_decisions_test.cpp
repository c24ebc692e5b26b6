// What the decisions on missed pages do, on the fakes and the virtual clock
// (Tuesday 12/22/2026, 10:00; the last service was seen at 08:00). Two
// stations share one program directory where a case needs them; each has
// its own clock, keys and modem.
#include <gtest/gtest.h>

#include <set>

#include "journal/dial_journal.h"
#include "journal/service_presence.h"
#include "platform/files.h"
#include "service/missed_scan.h"
#include "service/service_fixture.h"

namespace zp {
namespace {

const Date kToday = Date::from_ymd(2026, 12, 22);

// The fixture is itself the first station (ctx, f, serial); second is another whole one, whose
// clock does not move with the first. They meet in the tables of the shared directory, so a
// decision taken by one reaches the other through those.
struct Decisions : test::ServiceFixture {
  test::StationFixture second;

  // The second station has to be given the first one's directory before it reads anything, or it
  // would work on tables of its own. The presence row is both seen and ended at 08:00, so it
  // counts as no live service and opens the scan's window there: an entry due at 09:00 has been
  // missed by 10:00.
  Decisions() {
    second.ctx.dir = ctx.dir;
    second.ctx.st.mo.MOAUTOSPED = 0;
    make_table({"Anna", "Bert", "Carl"});
    pager("Anna", "5550001");
    pager("Bert", "5550002");
    pager("Carl", "5550003");
    const std::string path = resolve(ctx.dir, kPresenceTable);
    EXPECT_TRUE(create_presence_table(path, &f.clock).ok());
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(path, OpenMode::Shared).ok());
    EXPECT_TRUE(a.append_record({{"STATION", Value::text("desk9/pts/2")},
                                 {"SEENDATE", Value::date(kToday)},
                                 {"SEENTIME", Value::text("08:00:00")},
                                 {"ENDDATE", Value::date(kToday)},
                                 {"ENDTIME", Value::text("08:00:00")}})
                    .ok());
  }
  // Eleven characters are ATDT and a seven-digit number, as in ATDT5550001; whatever follows in
  // the same send is cut off, and a send that does not begin with ATDT is left out. The order of
  // dialing is kept.
  std::vector<std::string> dialed(const test::FakeSerial& modem) const {
    std::vector<std::string> r;
    for (const auto& e : modem.sends())
      if (e.data.rfind("ATDT", 0) == 0) r.push_back(e.data.substr(0, 11));
    return r;
  }
  // The key is queued first because PAGESERVIC does not return until the service ends. Its time is
  // counted on the second station's clock, so a run after run_for goes through the minutes from
  // 10:00 again instead of following on from the first station.
  void run_second_for(std::int64_t ms) {
    second.keys().push_after_ms(second.now_ms() + ms, 'x');
    EXPECT_TRUE(PAGESERVIC(second.ctx));
  }
  // Scans and decides every waiting row the same way.
  MissedScan decide(MissedDecision d) {
    // Decisions go with rows by position, so the vector must be as long as waiting. The scan
    // returned is the one from before the decisions; what they did to the list is read with
    // statuses().
    MissedScan scan = scan_missed_pages(ctx);
    apply_missed_decisions(ctx, scan.waiting, std::vector<MissedDecision>(scan.waiting.size(), d));
    return scan;
  }
  // Reads the stored list afresh, so it shows what either station wrote, in the order of the rows.
  std::vector<std::string> statuses() {
    std::vector<MissedItem> rows;
    MissedList(ctx.dir, f.clock).read_all(rows);
    std::vector<std::string> out;
    for (const MissedItem& m : rows) out.push_back(std::string(missed_kind_text(m.kind)) + " " + missed_status_text(m.status));
    return out;
  }
  // A journal that does not open gives no rows, so a case in which nothing was journaled can
  // expect a count of 0. Records are numbered from 1, hence the loop up to and including count().
  std::vector<JournalRow> journal() {
    std::vector<JournalRow> out;
    JournalReader reader(&f.clock);
    if (!reader.open(ctx.dir).ok()) return out;
    for (std::uint32_t i = 1; i <= reader.count(); ++i) {
      JournalRow row;
      EXPECT_TRUE(reader.read(i, row).ok());
      out.push_back(row);
    }
    return out;
  }
  // The names the dials were made as (kind and note), seen while each call waits.
  std::set<std::string> dial_names;
  // Call this before the run. The clock's sleep hook looks at the first station's dial tag, which
  // is empty when no dial is under way; one call sleeps many times, and the set folds those into a
  // single name.
  void watch_dial_names() {
    f.clock.on_sleep = [&] {
      if (!ctx.dial_tag.kind.empty()) dial_names.insert(ctx.dial_tag.kind + " " + rtrim(ctx.dial_tag.note));
    };
  }
};

struct SkipCase {
  const char* name;
  const char* time_at_skip;  // the entry's time when Skip is applied
  // DIALED2 afterwards: 0 when the entry was disarmed, 1 when it is still armed.
  double dialed_after;
  const char* status_after;
  std::size_t journal_rows;
};

struct SkipEntry : Decisions, ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipEntry, DisarmsOnlyAnEntryStillArmedAsListed) {
  // The entry is listed as due at 09:00, then armed again behind the scan's back. With 09:00 it
  // still fits its row and Skip sets DIALED2 to 0; with 11:00 it is another page by now, so it
  // stays armed, the row stays WAITING and nothing is journaled.
  arm("Anna", 2, kToday, "09:00");
  const MissedScan scan = scan_missed_pages(ctx);
  ASSERT_EQ(scan.waiting.size(), 1u);
  arm("Anna", 2, kToday, GetParam().time_at_skip);
  apply_missed_decisions(ctx, scan.waiting, {MissedDecision::Skip});
  EXPECT_EQ(field("Anna", "DIALED2").num(), GetParam().dialed_after);
  EXPECT_EQ(statuses(), std::vector<std::string>{std::string("ENTRY ") + GetParam().status_after});
  const std::vector<JournalRow> rows = journal();
  ASSERT_EQ(rows.size(), GetParam().journal_rows);
  if (!rows.empty()) {
    EXPECT_EQ(rtrim(rows[0].result), "SKIPPED");
    // No dial was made, so the row carries a result but no dial command.
    EXPECT_EQ(rtrim(rows[0].dial_cmd), "");
    EXPECT_EQ(rtrim(rows[0].name), "Anna");
    EXPECT_EQ(rows[0].entry, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Missed, SkipEntry,
                         ::testing::Values(SkipCase{"AsListed", "09:00", 0, "SKIPPED", 1},
                                           SkipCase{"MovedMeanwhile", "11:00", 1, "WAITING", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Decisions, AGroupSkippedOnTwoStationsAtOnceIsSetToZeroOnceWithOneJournalRow) {
  // Tags count from 1 in field names and from 0 in arm_group: index 2 below is the group of
  // PAGE_TAG3 and MOTAG3S.
  for (const char* p : {"Anna", "Bert"}) set(p, {{"PAGE_TAG3", Value::number(1)}});
  write_settings_elsewhere([](ModemSettings& mo) { arm_group(mo, 2, "777", kToday, "09:00"); });
  // The settings were written elsewhere, so both stations must read them again before they scan,
  // or neither would know of the armed group.
  ASSERT_TRUE(read_modem_settings(ctx));
  ASSERT_TRUE(read_modem_settings(second.ctx));
  // Both scans come before either decision. The second station therefore still holds the group as
  // waiting when the first has already skipped it, and its own Skip must find that out and add no
  // second journal row.
  const MissedScan here = scan_missed_pages(ctx);
  const MissedScan there = scan_missed_pages(second.ctx);
  ASSERT_EQ(here.waiting.size(), 1u);
  ASSERT_EQ(there.waiting.size(), 1u);
  apply_missed_decisions(ctx, here.waiting, {MissedDecision::Skip});
  apply_missed_decisions(second.ctx, there.waiting, {MissedDecision::Skip});
  EXPECT_EQ(setting("MOTAG3S").num(), 0);
  EXPECT_EQ(statuses(), std::vector<std::string>{"GROUP SKIPPED"});
  std::size_t skipped = 0;
  for (const JournalRow& r : journal()) skipped += rtrim(r.result) == "SKIPPED";
  EXPECT_EQ(skipped, 1u);
  run_for(3 * 60'000);
  EXPECT_EQ(dialed(serial), std::vector<std::string>{}) << "nothing dialed for a skipped group";
}

TEST_F(Decisions, AFlaggedEntryIsPagedByNeitherOfTwoServicesUntilItsTimeIsEdited) {
  arm("Anna", 2, kToday, "09:00");
  // Flag leaves the row WAITING, and that row is what holds the entry back at both stations,
  // although it is armed and overdue.
  decide(MissedDecision::Flag);
  run_for(3 * 60'000);
  run_second_for(3 * 60'000);
  EXPECT_EQ(dialed(serial), std::vector<std::string>{}) << f.dump();
  EXPECT_EQ(dialed(second.serial), std::vector<std::string>{});
  EXPECT_EQ(statuses(), std::vector<std::string>{"ENTRY WAITING"});
  // The operator moves it: the hold no longer matches, the next scan (the
  // service's, at its start) marks the row changed, and the page goes out.
  arm("Anna", 2, kToday, "10:04");
  const MissedScan next = scan_missed_pages(ctx);
  ASSERT_EQ(next.changed.size(), 1u);
  EXPECT_EQ(next.changed[0].name, "Anna");
  EXPECT_EQ(next.waiting.size(), 0u);
  EXPECT_EQ(statuses(), std::vector<std::string>{"ENTRY CHANGED"});
  // The first run took this clock to about 10:03, so 10:04 lies ahead of it and within these three
  // minutes.
  run_for(3 * 60'000);
  EXPECT_EQ(dialed(serial), std::vector<std::string>{"ATDT5550001"});
}

TEST_F(Decisions, AnEntrySentLateIsPagedOnceWithHowLateItIs) {
  arm("Anna", 2, kToday, "09:00");
  decide(MissedDecision::SendLate);
  // SEND is the state between the decision and the dial; the service turns it into SENT, and the
  // second station, run afterwards, finds nothing left to page.
  EXPECT_EQ(statuses(), std::vector<std::string>{"ENTRY SEND"});
  watch_dial_names();
  run_for(2 * 60'000);
  run_second_for(2 * 60'000);
  EXPECT_EQ(dialed(serial), std::vector<std::string>{"ATDT5550001"});
  EXPECT_EQ(dialed(second.serial), std::vector<std::string>{});
  // Due at 09:00 and dialed just after 10:00, hence one hour late.
  EXPECT_EQ(dial_names, std::set<std::string>{"ENTRY late by 1h00m"});
  EXPECT_EQ(statuses(), std::vector<std::string>{"ENTRY SENT"});
}

TEST_F(Decisions, AWakeUpCallSentLateIsPlacedOnceByOneOfTwoServices) {
  set("Bert", {{"WD2", Value::number(1)}, {"WTUE", Value::text("09:30")}, {"WAKENUMB", Value::text("4444")}});
  // The call was due on Tuesday at 09:30, inside the window from 08:00. Its note names that date
  // and time, where an entry's note gives the delay.
  decide(MissedDecision::SendLate);
  watch_dial_names();
  run_for(2 * 60'000);
  run_second_for(2 * 60'000);
  EXPECT_EQ(dialed(serial), std::vector<std::string>{"ATDT5550002"}) << f.dump();
  EXPECT_EQ(dialed(second.serial), std::vector<std::string>{});
  EXPECT_EQ(dial_names, std::set<std::string>{"WAKEUP late wake-up of 12/22 09:30"});
  EXPECT_EQ(statuses(), std::vector<std::string>{"WAKEUP SENT"});
}

TEST_F(Decisions, AFlaggedWakeUpCallIsNeverPlaced) {
  set("Bert", {{"WD2", Value::number(1)}, {"WTUE", Value::text("09:30")}, {"WAKENUMB", Value::text("4444")}});
  decide(MissedDecision::Flag);
  run_for(3 * 60'000);
  EXPECT_EQ(dialed(serial), std::vector<std::string>{});
}

TEST_F(Decisions, AnUnattendedStartAppliesThePoliciesWithoutAScreen) {
  arm("Anna", 2, kToday, "09:00");
  set("Bert", {{"WD2", Value::number(1)}, {"WTUE", Value::text("09:30")}});
  set("Carl", {{"PAGE_TAG3", Value::number(1)}});
  write_settings_elsewhere([](ModemSettings& mo) { arm_group(mo, 2, "777", kToday, "09:45"); });
  ASSERT_TRUE(read_modem_settings(ctx));
  // With false as the second argument the callback must not be reached. It returns an empty vector
  // just to satisfy its type; the failure it adds is what counts.
  missed_pages_at_start(ctx, false, [](Context&, const MissedScan&) {
    ADD_FAILURE() << "no screen in an unattended start";
    return std::vector<MissedDecision>{};
  });
  // The defaults: entries and groups sent late, wake-up calls skipped.
  EXPECT_EQ(statuses(), (std::vector<std::string>{"ENTRY SEND", "WAKEUP SKIPPED", "GROUP SEND"}));
  ctx.st.NONSTOP = 1;
  run_for(3 * 60'000);
  // Bert's number is absent because his wake-up call was skipped. The vector also checks the
  // order: Anna's entry of 09:00 goes before Carl's group page of 09:45.
  const std::vector<std::string> paged = {"ATDT5550001", "ATDT5550003"};
  EXPECT_EQ(dialed(serial), paged) << f.dump();
  EXPECT_EQ(statuses(), (std::vector<std::string>{"ENTRY SENT", "WAKEUP SKIPPED", "GROUP SENT"}));
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// A station whose service never stops keeps its presence row live all
// through its run, so another station's start scans nothing (the table of
// scan cases has a live row of another station); the row it leaves says
// when it ended, and the next window begins there.
TEST_F(Decisions, AServiceKeepsItsRowLiveWhileItRunsAndEndsIt) {
  std::vector<bool> live;
  f.clock.on_sleep = [&] {
    // Takes one sample at 10:05, 10:15, 10:25 and 10:35. The hook runs many times within a minute,
    // so the size check lets just the first through: at 10:15 minute / 10 is 1, and once live
    // holds two values the rest of that minute is passed over.
    const std::size_t minute = static_cast<std::size_t>(f.clock.now().minute);
    if (minute % 10 != 5 || live.size() > minute / 10) return;
    // The second clock is moved up by the difference before look(), since a row is judged fresh or
    // stale against the time of the station that looks.
    second.f.clock.advance_us(f.clock.elapsed_us() - second.f.clock.elapsed_us());  // the clocks agree
    live.push_back(ServicePresence(ctx.dir, second.f.clock, {"desk2/pts/4", 200}).look().other_live);
  };
  run_for(40 * 60'000);
  f.clock.on_sleep = nullptr;
  EXPECT_EQ(live, (std::vector<bool>{true, true, true, true}));
  WorkArea a(&f.clock);
  ASSERT_TRUE(a.use(resolve(ctx.dir, kPresenceTable), OpenMode::Shared).ok());
  // Record 1 is the row of desk9 from the fixture; the service that ran here added record 2.
  ASSERT_TRUE(a.go_to(2).ok());
  EXPECT_EQ(a.get("ENDTIME").str().substr(0, 5), "10:40");
  EXPECT_EQ(a.get("SEENTIME").str().substr(0, 5), "10:40");
  // The second clock still stands near 10:35, where the last sample left it, so the row has not
  // grown old: it is no longer live because it was ended.
  EXPECT_FALSE(ServicePresence(ctx.dir, second.f.clock, {"desk2/pts/4", 200}).look().other_live);
}

}  // namespace
}  // namespace zp
