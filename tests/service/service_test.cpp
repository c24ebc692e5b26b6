/*
 * Drives the service's entry checks, wake-up calls and group pass, and auto paging, on a fake
 * modem and virtual clock. A test builds the table, arms entries or groups, lets the service run
 * for a stretch of virtual time and then compares the dial commands, the flags left in the table
 * or settings file, and the screen. Group settings live both in the file and in ctx.st.mo, so a
 * test that writes the file must load it with read_modem_settings before the service runs.
 */
#include <gtest/gtest.h>

#include "platform/terminal/cell_style.h"
#include "service/service.h"
#include "service_fixture.h"

namespace zp {
namespace {

using test::ServiceFixture;

// The pager's number, its pause commas, then the number to send, closed by #. 5557777 is what
// arm() leaves when it is given no number; with "31" as its last argument the tail becomes 31#.
constexpr const char* kDialAnna = "ATDT5550001,,       5557777#\r\r";

using Service = ServiceFixture;

TEST_F(Service, AnEntryIsPagedOnTheFirstCheckAtItsTimeAndDisarmed) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  arm("Anna", 1, today(), "14:30");
  // Ten seconds short of the entry's minute; the 90 s run ends at 14:31:20, so the minute turns
  // while the service is running.
  clock_at(14, 29, 50);
  run_for(90'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u) << f.dump();
  EXPECT_EQ(sent[0].data, kDialAnna);
  EXPECT_GE(sent[0].at_ms, ms_at(14, 30) - 90'000 + 10'000) << "not before 14:30";
  EXPECT_EQ(field("Anna", "DIALED1").num(), 0);
  EXPECT_EQ(f.speaker.tones.size(), 1u);
  EXPECT_EQ(f.speaker.tones[0].hz, 3800);
}

TEST_F(Service, ScreenOfAnEntryCheck) {
  make_table({"Anna"});
  set("Anna", {{"FROM", Value::text("Acme")}, {"SENDNAME3", Value::text("Bob")}});
  arm("Anna", 3, day(1), "09:15");
  run_for(1'500);
  EXPECT_EQ(f.text(3, 1, 26), "Current Date  : 12/22/2026");
  EXPECT_EQ(f.text(4, 1, 21), "Current Time  : 10:00");
  EXPECT_TRUE(shown_at(24, 0, "Checking 9 entries"));
  EXPECT_TRUE(shown_at(8, 1, "Pagable entry : No ")) << "entry 3 is dated tomorrow";
  EXPECT_TRUE(shown_at(10, 1, "Record entry  : 3"));
  EXPECT_TRUE(shown_at(12, 1, "Pagable entry : 1"));
  EXPECT_TRUE(shown_at(14, 1, "To be paged by: Bob"));
  EXPECT_TRUE(shown_at(15, 1, "Date          : 12/23/2026"));
  EXPECT_TRUE(shown_at(16, 1, "Time          : 09:15"));
  EXPECT_TRUE(dials().empty());
  EXPECT_TRUE(f.console.cursor_visible()) << "shown again at the end";
}

TEST_F(Service, OverdueEntriesAreDueAtOnceAndFutureOnesNever) {
  make_table({"Anna", "Bert", "Carl"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  pager("Carl", "5550003");
  // Date decides before time. At 10:00 today, 23:00 and 23:59 are still ahead on the clock, yet
  // yesterday's date and the empty one make both entries due, while tomorrow's 00:00 is not.
  arm("Anna", 2, day(-1), "23:00");
  arm("Bert", 5, Date{}, "23:59");
  arm("Carl", 9, day(1), "00:00");
  run_for(120'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 2u) << f.dump();
  // Oldest first: an empty date is due before every date.
  EXPECT_EQ(sent[0].data.substr(0, 11), "ATDT5550002");
  EXPECT_EQ(sent[1].data.substr(0, 11), "ATDT5550001");
  EXPECT_EQ(field("Anna", "DIALED2").num(), 0);
  EXPECT_EQ(field("Bert", "DIALED5").num(), 0);
  EXPECT_EQ(field("Carl", "DIALED9").num(), 1);
}

TEST_F(Service, ASilencedModemSpeakerSilencesTheServiceToo) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  arm("Anna", 1, day(-1), "09:00");
  ctx.st.mo.MOVOLUME = "M0";
  run_for(40'000);
  EXPECT_EQ(dials().size(), 1u);
  EXPECT_TRUE(f.speaker.tones.empty());
}

TEST_F(Service, AnEntryWhoseCommandNeverLeftStaysArmed) {
  make_table({"Anna"});
  arm("Anna", 1, day(-1), "10:00");  // no pager number
  run_for(40'000);
  EXPECT_TRUE(dials().empty());
  // Disarming depends on a command having gone to the modem, so an entry that could not be dialed
  // is not lost.
  EXPECT_EQ(field("Anna", "DIALED1").num(), 1);
}

TEST_F(Service, AKeyDuringAnEntryCheckEndsTheServiceBeforeTheGroupPass) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  set("Anna", {{"PAGE_TAG1", Value::number(1)}});
  ctx.st.mo.MOTAGS[0] = 1;
  ctx.st.mo.MOTAG[0] = "111";
  ctx.st.mo.MOTAGD[0] = day(-1);
  ctx.st.mo.MOTAGT[0] = "08:00";
  // The empty edit still writes a file, and it takes the group values just set in ctx.st.mo:
  // MOTAG1S has to read 1 below.
  write_settings_elsewhere([](ModemSettings&) {});
  ASSERT_TRUE(read_modem_settings(ctx));
  const auto before = settings_file();
  // Queued before the service starts, so its first look at the keyboard finds it, although group 1
  // is due since yesterday.
  keys().push('x');
  EXPECT_TRUE(PAGESERVIC(ctx));
  EXPECT_TRUE(serial.sends().empty());
  EXPECT_EQ(settings_file().size(), before.size());
  // A flag going from 1 to 0 need not change the file's size, so it is read back as well.
  EXPECT_EQ(setting("MOTAG1S").num(), 1) << "the settings file is untouched";
  EXPECT_LT(now_ms(), 1000) << "the wake-up check was skipped too";
}

TEST_F(Service, AWakeUpCallComesOnceAtItsMinute) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  set("Anna", {{"WD2", Value::number(1)}, {"WTUE", Value::text("10:01")},
               {"WAKENUMB", Value::text("4444")}});  // 12/22/2026 is a Tuesday
  // The run lasts from 10:00:30 to 10:03:00 and so covers the whole of 10:01; a call repeated on a
  // later visit within that minute would be a second dial.
  clock_at(10, 0, 30);
  run_for(150'000);  // many short passes over the one record in 10:00 and 10:01
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u) << f.dump();
  EXPECT_EQ(sent[0].data, "ATDT5550001,,       4444#\r\r");
  EXPECT_TRUE(shown_at(14, 17, "WAKE-UP"));
  EXPECT_TRUE(shown_at(15, 17, "Tuesday"));
  EXPECT_TRUE(shown_at(16, 17, "10:01"));
}

TEST_F(Service, AWakeUpMinuteSteppedOverByALongPassIsStillCalled) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  set("Anna", {{"WD2", Value::number(1)}, {"WTUE", Value::text("10:01")},
               {"WAKENUMB", Value::text("4444")}});
  // These calls carry the service from 10:00 past 10:01 before it visits the record again. A
  // wake-up compared only with the current minute would be lost; here it has to come as the fifth
  // dial.
  for (int n = 1; n <= 4; ++n) arm("Anna", n, day(-1), "00:00");  // four calls, ~110 s
  run_for(200'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 5u) << f.dump();
  EXPECT_EQ(sent[4].data, "ATDT5550001,,       4444#\r\r") << "at the visit of 10:02";
}

TEST_F(Service, ADueGroupPagesItsMembersInNameOrderAndIsDisarmedInTheFile) {
  make_table({"Carl", "Anna", "Bert"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  pager("Carl", "5550003");
  set("Anna", {{"PAGE_TAG3", Value::number(1)}});
  set("Carl", {{"PAGE_TAG3", Value::number(1)}});
  write_settings_elsewhere([&](ModemSettings& mo) {
    // The settings arrays count from 0 and the field names from 1: index 2 is the group of
    // PAGE_TAG3 and MOTAG3S. Bert has a pager but no tag, so he must not be dialed.
    arm_group(mo, 2, "777", today(), "09:00");
    mo.MOTAGNAM[2] = "Night shift";
  });
  ASSERT_TRUE(read_modem_settings(ctx));
  run_for(90'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 2u) << f.dump();
  EXPECT_EQ(sent[0].data, "ATDT5550001,,       777#\r\r");
  EXPECT_EQ(sent[1].data, "ATDT5550003,,       777#\r\r");
  EXPECT_EQ(setting("MOTAG3S").num(), 0);
  EXPECT_EQ(ctx.st.mo.MOTAGS[2], 0);
  EXPECT_TRUE(shown_at(14, 17, "Night shift"));
  // Carl is dialed after Anna, so this looks for something shown during the run, not for what is
  // left at its end.
  EXPECT_TRUE(shown_at(23, 1, "Dialing: Anna"));
  EXPECT_TRUE(shown_in(13, 1, "Anna", colour_attr("B+/R")));
  EXPECT_TRUE(shown_in(8, 17, "         1", colour_attr("W+/R"))) << "the status before the claim";
}

TEST_F(Service, AGroupWithoutMembersOrWithoutANumberStaysArmed) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  set("Anna", {{"PAGE_TAG5", Value::number(1)}});
  write_settings_elsewhere([&](ModemSettings& mo) {
    // Indexes 3 and 4 are groups 4 and 5. Both are overdue, so only the missing member or the
    // blank number can keep them from being paged.
    for (int i : {3, 4}) {
      mo.MOTAGS[i] = 1;
      mo.MOTAGD[i] = day(-1);
      mo.MOTAGT[i] = "09:00";
    }
    mo.MOTAG[3] = "333";   // group 4: no member
    mo.MOTAG[4] = "    ";  // group 5: Anna, but no number to send
  });
  ASSERT_TRUE(read_modem_settings(ctx));
  run_for(30'000);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(setting("MOTAG4S").num(), 1);
  EXPECT_EQ(setting("MOTAG5S").num(), 1);
}

TEST_F(Service, AGroupClaimedByAnotherStationIsNotPaged) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  set("Anna", {{"PAGE_TAG2", Value::number(1)}});
  auto armed = [&](ModemSettings& mo) {
    mo.MOTAGS[1] = 1;
    mo.MOTAG[1] = "222";
    mo.MOTAGD[1] = day(-1);
  };
  write_settings_elsewhere(armed);
  ASSERT_TRUE(read_modem_settings(ctx));
  // Changes the file after it was loaded, so ctx.st.mo still has the group armed. The service has
  // to take the file's state before it pages, which also brings the new name into memory.
  write_settings_elsewhere([&](ModemSettings& mo) {
    armed(mo);
    mo.MOTAGS[1] = 0;  // the other service claimed it
    mo.MOTAGNAM[1] = "Renamed elsewhere";
  });
  run_for(30'000);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(ctx.st.mo.MOTAGS[1], 0);
  EXPECT_EQ(ctx.st.mo.MOTAGNAM[1], "Renamed elsewhere");
}

TEST_F(Service, AnEntryHeldByAnotherStationIsLeftToIt) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  arm("Anna", 1, day(-1), "09:00");
  WorkArea other(&f.clock);  // another station pages it: locked, then disarmed
  ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
  ASSERT_TRUE(other.lock_record().ok());
  ASSERT_TRUE(other.put("DIALED1", Value::number(0)).ok());
  ASSERT_TRUE(other.commit().ok());
  run_for(70'000);
  EXPECT_TRUE(dials().empty()) << "passed over while held, then found disarmed";
  // Shows that the service kept running past the held record instead of ending there.
  EXPECT_GE(now_ms(), 60'000);
}

TEST_F(Service, AutoPagingPagesFromTheCurrentRecordOnAndComesBack) {
  make_table({"Anna", "Bert", "Carl"});
  pager("Anna", "5550001");
  pager("Carl", "5550003");
  arm("Anna", 1, day(-1), "09:00");
  arm("Carl", 2, today(), "09:59", "31");
  open();
  // The walk starts here and follows name order: Carl is reached, Anna is not, though her entry is
  // overdue too.
  go("Bert");
  keys().push('x');  // "Press any key to continue..."
  EXPECT_TRUE(AUTOPAGES(ctx));
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u) << f.dump();
  EXPECT_EQ(sent[0].data, "ATDT5550003,,       31#\r\r");
  EXPECT_EQ(name(), "Bert") << "back on the remembered record";
  EXPECT_TRUE(shown("Ready to dial: Carl"));
  EXPECT_TRUE(shown("12/22/2026 12/22/2026"));
  EXPECT_TRUE(shown("09:59 10:00"));
  EXPECT_TRUE(shown("Press any key to continue..."));
  EXPECT_EQ(row(24), std::string(80, ' ')) << "the text screen was reset";
  ctx.close_tables();
  EXPECT_EQ(field("Carl", "DIALED2").num(), 0);
  EXPECT_EQ(field("Anna", "DIALED1").num(), 1) << "before the current record";
}

TEST_F(Service, NonStopIsSetBackAsTheServiceStarts) {
  make_table({});
  ctx.st.NONSTOP = 1;
  run_for(100);
  EXPECT_EQ(ctx.st.NONSTOP, 0);
  // This test writes no settings itself, so the file could only come from the service.
  EXPECT_FALSE(std::filesystem::exists(dir / "ZULMODEM.DAT"))
      << "an empty table does not make the service write the settings";
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// The group pass shows the record's name in "B+/R" among "W+/R" text; a
// monochrome terminal must still set it apart.
TEST(ServiceScreen, TheNameHighlightOfTheGroupPassShowsOnAMonochromeTerminal) {
  // Both are bright colours on red and differ only in blue against white, which a mapping by
  // brightness alone would turn into one style.
  const CellStyle name = cell_style(colour_attr("B+/R"), ColourDepth::mono);
  const CellStyle text = cell_style(colour_attr("W+/R"), ColourDepth::mono);
  EXPECT_NE(name, text);
  EXPECT_FALSE(name.blank);
  EXPECT_FALSE(text.blank);
}

}  // namespace
}  // namespace zp
