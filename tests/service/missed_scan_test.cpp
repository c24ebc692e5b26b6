// The missed-pages scan on the fakes and the virtual clock (Tuesday
// 12/22/2026, 10:00). A service of another station was last seen at 08:00
// (the window's start, W0) unless a case says otherwise; each case arms one
// record or group and says what the list gets.
#include "service/missed_scan.h"

#include <gtest/gtest.h>

#include <functional>

#include "journal/claims.h"
#include "journal/dial_journal.h"
#include "journal/service_presence.h"
#include "platform/files.h"
#include "service/service_fixture.h"

namespace zp {
namespace {

using test::ServiceFixture;

// Helpers that write what a service of another station would have left behind: a presence row, a
// wake-up claim, a dropped retry. A scan case puts these together and the scan under test reads
// them back from the tables.
struct MissedFixture : ServiceFixture {
  MissedFixture() {
    make_table({"Anna", "Bert", "Carl", "Dora"});
    // The last digit follows the initial: Anna gets 5550001 and Dora 5550004.
    for (const char* p : {"Anna", "Bert", "Carl", "Dora"})
      pager(p, std::string("555000") + static_cast<char>('1' + (p[0] - 'A')));
  }
  // A presence row of another station: seen last at hh:mm of `day`, ended then
  // when `ended`.
  void presence_row(Date day, const std::string& seen, bool ended = true, const std::string& station = "desk9/pts/2") {
    const std::string path = resolve(ctx.dir, kPresenceTable);
    // The table is made at the first row, so a case that adds none runs without a presence table,
    // and a case may add several. A failed ASSERT here leaves this helper but not the test that
    // called it.
    if (!file_exists(path)) {
      ASSERT_TRUE(create_presence_table(path, &f.clock).ok());
    }
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(path, OpenMode::Shared).ok());
    // A row that is not ended gets an empty end date and time; whether its service counts as live
    // then depends on how long ago it was seen.
    ASSERT_TRUE(a.append_record({{"STATION", Value::text(station)},
                                 {"PID", Value::number(99)},
                                 {"STARTDATE", Value::date(day)},
                                 {"STARTTIME", Value::text("06:00:00")},
                                 {"SEENDATE", Value::date(day)},
                                 {"SEENTIME", Value::text(seen)},
                                 {"ENDDATE", Value::date(ended ? day : Date{})},
                                 {"ENDTIME", Value::text(ended ? seen : "")}})
                    .ok());
  }
  // Claims the call as another station's service would. Phone and time are fixed, so it fits
  // Anna's call of 09:00 and no other pager here. Claim::Mine makes sure that the claim was really
  // new.
  void wake_up_claim(const std::string& name, Date on) {
    ClaimsTable claims(ctx.dir, f.clock, {"desk9/pts/2", 99});
    claims.open(today());
    ClaimKey key{ClaimKey::Kind::WakeUp, name, "5550001", 1, on, "09:00"};
    ASSERT_EQ(claims.claim_wake_up(key), Claim::Mine);
  }
  // The planned time goes into next_date and next_time, and the scan takes the moment the retry
  // was due from there. append_journal_row answers with an empty string when it succeeded.
  void dropped_retry(const std::string& name, int entry, const std::string& at) {
    JournalRow row;
    row.kind = "ENTRY";
    row.name = name;
    row.entry = entry;
    row.beep_phone = "5550001";
    row.result = "DROPPED";
    row.retry = 1;
    row.next_date = today();
    row.next_time = at;
    row.note = "service ended before retry";
    ASSERT_EQ(append_journal_row(ctx, row), "");
  }
  // Gives kind, name, entry and due time, as in "ENTRY Anna 2 12/22 08:00"; the cases are written
  // in this form.
  static std::string text(const MissedItem& m) {
    return std::string(missed_kind_text(m.kind)) + " " + m.name + " " + std::to_string(m.entry) + " " +
           month_day_time(m.due_date, m.due_time);
  }
  std::vector<std::string> listed() {
    std::vector<MissedItem> rows;
    MissedList(ctx.dir, f.clock).read_all(rows);
    std::vector<std::string> out;
    for (const MissedItem& m : rows) out.push_back(text(m) + " " + missed_status_text(m.status));
    return out;
  }
};

struct ScanCase {
  const char* name;
  // A function, because the cases are built before there is a fixture; the test hands its own in.
  std::function<void(MissedFixture&)> arrange;
  std::vector<std::string> listed;
  // False when the scan must hold off altogether, which is not the same as a scan that ran and
  // found nothing.
  bool ran = true;
};

struct Scan : MissedFixture, ::testing::WithParamInterface<ScanCase> {};

// Checks the result twice: the rows handed back as waiting, and the rows stored in the list. Both
// must agree with the case, also when both are empty.
TEST_P(Scan, ListsWhatFellDueInTheWindow) {
  GetParam().arrange(*this);
  const MissedScan scan = scan_missed_pages(ctx);
  EXPECT_EQ(scan.ran, GetParam().ran);
  std::vector<std::string> waiting;
  for (const MissedItem& m : scan.waiting) waiting.push_back(text(m));
  EXPECT_EQ(waiting, GetParam().listed);
  std::vector<std::string> stored;
  // The status is the last word of the row, so cutting at the last blank leaves the form that
  // text() gives.
  for (const std::string& row : listed()) stored.push_back(row.substr(0, row.rfind(' ')));
  EXPECT_EQ(stored, GetParam().listed);
}

const Date kToday = Date::from_ymd(2026, 12, 22);
const Date kMonday = Date::from_ymd(2026, 12, 21);

INSTANTIATE_TEST_SUITE_P(
    Missed, Scan,
    ::testing::Values(
        ScanCase{"AnEntryDueExactlyAtTheWindowsStartIsListed",
                 [](MissedFixture& t) {
                   // The window includes its start: last seen at 08:00 and due at 08:00 counts as
                   // missed.
                   t.presence_row(kToday, "08:00:00");
                   t.arm("Anna", 2, kToday, "08:00");
                 },
                 {"ENTRY Anna 2 12/22 08:00"}},
        ScanCase{"AnEntryAMinuteBeforeItWasPagedByTheServiceThatRan",
                 [](MissedFixture& t) {
                   t.presence_row(kToday, "08:00:00");
                   t.arm("Anna", 2, kToday, "07:59");
                 },
                 {}},
        ScanCase{"AnEntryDueNowIsTheServicesToPage",
                 [](MissedFixture& t) {
                   // The end is left out. It is 10:00 now, and a page due this very minute belongs
                   // to the service that is starting.
                   t.presence_row(kToday, "08:00:00");
                   t.arm("Anna", 2, kToday, "10:00");
                 },
                 {}},
        ScanCase{"AnEntryWithAnEmptyDateOrABlankTimeIsNeverMissed",
                 [](MissedFixture& t) {
                   t.presence_row(kToday, "08:00:00");
                   // Three entries that name no moment: one without a date, one with a blank time,
                   // and one whose time is "9:00 " and not the two-digit "09:00".
                   t.arm("Anna", 1, Date{}, "09:00");
                   t.arm("Bert", 1, kToday, "     ");
                   t.arm("Carl", 1, kToday, "9:00 ");
                 },
                 {}},
        ScanCase{"AWakeUpCallMadeInTheWindowIsNotListed",
                 [](MissedFixture& t) {
                   t.presence_row(kToday, "08:00:00");
                   t.set("Anna", {{"WD2", Value::number(1)}, {"WTUE", Value::text("09:00")}});
                   t.wake_up_claim("Anna", kToday);
                 },
                 {}},
        ScanCase{"AWakeUpCallMadeYesterdayAndTheOneEightDaysAgoAreNotListed",
                 [](MissedFixture& t) {
                   // There is no presence row here, so the look back is not cut off at 08:00.
                   // Monday's call of 12/21 is claimed, and the one of 12/14, eight days back, has
                   // no claim: that it is not listed shows the scan does not reach that far.
                   t.set("Anna", {{"WD1", Value::number(1)}, {"WMON", Value::text("09:00")}});
                   t.wake_up_claim("Anna", kMonday);
                 },
                 {}},
        ScanCase{"OfTwoWakeUpCallsMissedOnOneRecordTheLaterIsListed",
                 [](MissedFixture& t) {
                   // Monday 09:00 and Tuesday 09:30 were both missed, and a record gets one
                   // wake-up row, for the later. Its entry number 2 is the weekday's, as in WD2.
                   t.set("Anna", {{"WD1", Value::number(1)}, {"WMON", Value::text("09:00")},
                                  {"WD2", Value::number(1)}, {"WTUE", Value::text("09:30")},
                                  {"WAKENUMB", Value::text("4444")}});
                 },
                 {"WAKEUP Anna 2 12/22 09:30"}},
        ScanCase{"AGroupOfStatusZeroIsNotListed",
                 [](MissedFixture& t) {
                   t.presence_row(kToday, "08:00:00");
                   t.set("Anna", {{"PAGE_TAG3", Value::number(1)}});
                   t.write_settings_elsewhere([](ModemSettings& mo) {
                     MissedFixture::arm_group(mo, 2, "777", kToday, "09:00");
                     // Must come after arm_group, which arms the group; the status set back to 0
                     // is then the one thing that keeps it off the list.
                     mo.MOTAGS[2] = 0;
                   });
                 },
                 {}},
        ScanCase{"AGroupDueInTheWindowIsListedOnceNotOncePerMember",
                 [](MissedFixture& t) {
                   t.presence_row(kToday, "08:00:00");
                   // Three members and still one row: a group is missed as a whole. The row
                   // carries the group's name and the number 3 for index 2.
                   for (const char* p : {"Anna", "Bert", "Carl"}) t.set(p, {{"PAGE_TAG3", Value::number(1)}});
                   t.write_settings_elsewhere([](ModemSettings& mo) {
                     MissedFixture::arm_group(mo, 2, "777", kToday, "09:00");
                     mo.MOTAGNAM[2] = "Night";
                   });
                 },
                 {"GROUP Night 3 12/22 09:00"}},
        ScanCase{"ALiveServiceOfAnotherStationMeansNoScan",
                 [](MissedFixture& t) {
                   // Seen 90 seconds ago and not ended, so that service is taken as running and
                   // the scan leaves the pages to it.
                   t.presence_row(kToday, "09:58:30", false);
                   t.arm("Anna", 2, kToday, "09:30");
                 },
                 {},
                 false},
        ScanCase{"AServiceKilledLongAgoIsNotLive",
                 [](MissedFixture& t) {
                   // Not ended either, but last seen ten minutes ago, which is too long for a live
                   // service. The window opens at 09:50, so 09:55 falls inside.
                   t.presence_row(kToday, "09:50:00", false);
                   t.arm("Anna", 2, kToday, "09:55");
                 },
                 {"ENTRY Anna 2 12/22 09:55"}},
        ScanCase{"AClockSetBackGivesAnEmptyWindow",
                 [](MissedFixture& t) {
                   // The last service was seen at 11:00 and it is 10:00 now: the start lies after
                   // the end and nothing can fall between them. The scan still counts as run.
                   t.presence_row(kToday, "11:00:00");
                   t.arm("Anna", 2, kToday, "09:30");
                 },
                 {}},
        ScanCase{"ADroppedRetryIsListedUnderItsKind",
                 [](MissedFixture& t) {
                   // 07:40 is before the window's start at 08:00 and is listed all the same,
                   // because a dropped retry is known from its journal row and not from the
                   // window.
                   t.presence_row(kToday, "08:00:00");
                   t.dropped_retry("Anna", 4, "07:40");
                 },
                 {"RETRY Anna 4 12/22 07:40"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissedFixture, APageFoundAtStartUpAndAgainWhenTheServiceStartsIsListedOnce) {
  presence_row(kToday, "08:00:00");
  arm("Anna", 2, kToday, "09:00");
  EXPECT_EQ(scan_missed_pages(ctx).waiting.size(), 1u);
  // The second scan has a later end and meets the same entry again. It must hand back the waiting
  // row, as nothing has been decided, without storing another.
  f.clock.advance_ms(60'000);
  EXPECT_EQ(scan_missed_pages(ctx).waiting.size(), 1u);
  EXPECT_EQ(listed(), std::vector<std::string>{"ENTRY Anna 2 12/22 09:00 WAITING"});
}

TEST_F(MissedFixture, ADamagedListIsToldOnceAndNotUsed) {
  presence_row(kToday, "08:00:00");
  arm("Anna", 2, kToday, "09:00");
  // Put in place before the first scan, so the list exists but cannot be read as a table.
  ASSERT_TRUE(write_file(resolve(ctx.dir, kMissedTable), "not a table"));
  const MissedScan scan = scan_missed_pages(ctx);
  EXPECT_FALSE(scan.ran);
  // Just the opening words are compared, here and on screen row 24, where they take up 27
  // characters; the rest is the detail of the fault.
  EXPECT_EQ(scan.fault.rfind("Missed-pages list damaged: ", 0), 0u) << scan.fault;
  EXPECT_EQ(row(24).substr(0, 27), "Missed-pages list damaged: ");
}

}  // namespace
}  // namespace zp
