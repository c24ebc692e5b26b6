/*
 * Checks the self-test page: when it is due, which warning lines its stored result gives, and how
 * stations that share one settings file claim, dial and record it. The due and line tests pass
 * settings built in memory, a day and a clock text straight to the functions. The station tests go
 * through the file: a claim writes today's date and DIALING there before the call, and the result
 * later replaces DIALING. Each station keeps its own settings, clock and fake modem, so the file
 * is what one learns from the other.
 */
#include "modem/self_test.h"

#include <gtest/gtest.h>

#include "modem/settings_file.h"
#include "platform/process.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::StationFixture;

// A test that is on, has a pager number and is set for 07:00; the tables then change one or more
// of these fields for each case.
ModemSettings switched_on(Date last) {
  ModemSettings mo;
  mo.MOHBON = 1;
  mo.MOHBPAGER = "5550100";
  mo.MOHBTIME = "07:00";
  mo.MOHBLAST = last;
  return mo;
}

constexpr Date kToday{2461397};  // any day will do
const Date kYesterday{kToday.jdn - 1};

struct DueCase {
  const char* what;
  double on;
  const char* pager;
  const char* time;
  int last;  // days before today; -1: empty
  const char* check;
  bool due;
};

// The test is due from its set time to the end of the day, as long as the last one is not dated
// today. A gap of three days still gives one test, not three.
TEST(SelfTestDue, AtItsTimeOncePerDay) {
  const DueCase cases[] = {
      {"at 07:00", 1, "5550100", "07:00", 1, "07:00", true},
      {"not at 06:59", 1, "5550100", "07:00", 1, "06:59", false},
      {"late at 09:00", 1, "5550100", "07:00", 1, "09:00", true},
      {"a missed day is not made twice", 1, "5550100", "07:00", 3, "09:00", true},
      {"never made before", 1, "5550100", "07:00", -1, "07:00", true},
      {"made today", 1, "5550100", "07:00", 0, "09:00", false},
      {"switched off", 0, "5550100", "07:00", 1, "09:00", false},
      {"no house pager", 1, "       ", "07:00", 1, "09:00", false},
      {"no valid time", 1, "5550100", "24:00", 1, "23:59", false},
  };
  for (const DueCase& c : cases) {
    // The -1 has to be caught before the subtraction: 2461397 - (-1) would be tomorrow, not an
    // empty date.
    ModemSettings mo = switched_on(c.last < 0 ? Date{} : Date{kToday.jdn - c.last});
    mo.MOHBON = c.on;
    mo.MOHBPAGER = c.pager;
    mo.MOHBTIME = c.time;
    EXPECT_EQ(self_test_due(mo, kToday, c.check), c.due) << c.what;
  }
}

// The rows sit on both sides of two limits. DIALING since 07:00:04 is still a call in progress at
// 07:09:03 but counts as INTERRUPTED at 07:10:04, ten minutes on. A test set for 07:00 is not
// overdue at 07:15:59 and is at 07:16:00.
struct LineCase {
  const char* what;
  int last;  // days before today; -1: empty
  const char* last_time;
  const char* result;
  const char* now;
  const char* failed;   // expected line, "" for none
  // The table holds "T" for overdue since today and "Y" for since yesterday; the loop turns them
  // into the whole line.
  const char* overdue;  // expected line, "" for none
};

TEST(SelfTestLines, FailuresAndOverdueTests) {
  const std::string today = date_text(kToday), yesterday = date_text(kYesterday);
  const LineCase cases[] = {
      {"busy", 0, "07:00:04", "BUSY", "08:00:00", "BUSY", ""},
      {"no dial tone", 0, "07:00:04", "NO DIALTONE", "08:00:00", "NO DIALTONE", ""},
      {"no modem", 0, "07:00:04", "NO MODEM", "08:00:00", "NO MODEM", ""},
      {"dialed", 0, "07:00:04", "DIALED", "08:00:00", "", ""},
      {"sent", 0, "07:00:04", "SENT", "08:00:00", "", ""},
      {"dialing now", 0, "07:00:04", "DIALING", "07:09:03", "", ""},
      {"a killed station", 0, "07:00:04", "DIALING", "07:10:04", "INTERRUPTED", ""},
      {"made yesterday, 07:14", 1, "07:00:04", "SENT", "07:14:00", "", ""},
      {"made yesterday, 07:15", 1, "07:00:04", "SENT", "07:15:59", "", ""},
      {"made yesterday, 07:16", 1, "07:00:04", "SENT", "07:16:00", "", "T"},
      {"never made: as if yesterday", -1, "        ", "            ", "07:14:00", "", ""},
      {"none yesterday", 2, "07:00:04", "SENT", "06:00:00", "", "Y"},
  };
  for (const LineCase& c : cases) {
    ModemSettings mo = switched_on(c.last < 0 ? Date{} : Date{kToday.jdn - c.last});
    mo.MOHBLTIME = c.last_time;
    mo.MOHBRES = c.result;
    // A test that was not made before has no day to print, so the empty date is not passed to
    // date_text.
    const std::string day = c.last < 0 ? "" : date_text(mo.MOHBLAST);
    const std::string failed =
        *c.failed ? "Self-test page FAILED " + day + " 07:00: " + c.failed : "";
    std::string overdue;
    if (std::string(c.overdue) == "T") overdue = "Self-test page overdue since " + today + " 07:00";
    if (std::string(c.overdue) == "Y") overdue = "Self-test page overdue since " + yesterday + " 07:00";
    EXPECT_EQ(self_test_failed_line(mo, kToday, c.now), failed) << c.what;
    EXPECT_EQ(self_test_overdue_line(mo, kToday, c.now), overdue) << c.what;
  }
}

// Five days without a test would give the overdue line if it were on; two days are already enough
// in the table above.
TEST(SelfTestLines, ATestSwitchedOffIsNeverOverdue) {
  ModemSettings mo = switched_on(Date{kToday.jdn - 5});
  mo.MOHBON = 0;
  EXPECT_EQ(self_test_overdue_line(mo, kToday, "12:00:00"), "");
}

// Stations sharing one program directory, each with its own settings in memory.
struct SelfTestStations : ::testing::Test {
  StationFixture one, two;
  SelfTestStations() {
    // The directory is shared before anything is saved or read, so that both stations work on the
    // same file.
    two.ctx.dir = one.ctx.dir;
    for (Context* ctx : {&one.ctx, &two.ctx}) {
      ctx->st.mo.MOHBON = 1;
      ctx->st.mo.MOHBPAGER = "5550100";
      // Yesterday's date leaves today's test still to be made.
      ctx->st.mo.MOHBLAST = Date{ctx->rt.today().jdn - 1};
    }
    // One station writes and the other then reads, so both start from what the file holds.
    EXPECT_TRUE(save_modem_settings(one.ctx));
    EXPECT_TRUE(read_modem_settings(two.ctx));
  }
  // Reads the file anew at each call, so the checks see what is on disk and not what either
  // station has in memory.
  std::vector<MemVar> file() {
    std::vector<MemVar> out;
    EXPECT_TRUE(read_mem_file(one.ctx.dir, kModemSettingsFile, out));
    return out;
  }
  // Dates come back as date_dtos text. Text values keep the blanks that fill them up, which is why
  // the callers trim them.
  std::string in_file(const std::string& name) {
    for (const MemVar& v : file())
      if (v.name == name) return v.value.is_date() ? date_dtos(v.value.dat()) : v.value.str();
    return "(none)";
  }
  // Only the dial commands are kept; the hang-up starts with "~~~" and is left out.
  static std::vector<std::string> dials(const test::FakeSerial& modem) {
    std::vector<std::string> r;
    for (const auto& e : modem.sends())
      if (e.data.rfind("ATDT", 0) == 0) r.push_back(e.data);
    return r;
  }
};

TEST_F(SelfTestStations, OnlyTheFirstOfTwoStationsClaimsTheDay) {
  const SelfTestClaim first = claim_self_test(one.ctx, SelfTestWhen::Daily);
  const SelfTestClaim second = claim_self_test(two.ctx, SelfTestWhen::Daily);
  EXPECT_TRUE(first.mine);
  EXPECT_FALSE(second.mine);
  // Losing the claim to another station is a normal outcome, not an error.
  EXPECT_TRUE(second.status.ok()) << second.status.message;
  EXPECT_EQ(in_file("MOHBLAST"), date_dtos(one.ctx.rt.today()));
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "DIALING");
  EXPECT_EQ(rtrim(in_file("MOHBSTAT")), station_id().substr(0, 20));
  EXPECT_EQ(two.ctx.st.mo.MOHBLAST, two.ctx.rt.today()) << "the refused claim read the file again";
}

TEST_F(SelfTestStations, ATestByHandWaitsForOneBeingDialed) {
  const SelfTestClaim daily = claim_self_test(one.ctx, SelfTestWhen::Daily);
  ASSERT_TRUE(daily.mine);
  // The claim by hand is refused for the DIALING in the file, not for today's date; once BUSY
  // replaces it, the same request succeeds.
  EXPECT_FALSE(claim_self_test(two.ctx, SelfTestWhen::Now).mine) << "one is being dialed";
  ASSERT_TRUE(record_self_test_result(one.ctx, daily, "BUSY"));
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "BUSY");
  two.f.clock.advance_ms(1000);
  const SelfTestClaim by_hand = claim_self_test(two.ctx, SelfTestWhen::Now);
  EXPECT_TRUE(by_hand.mine) << "today's test was made, but a test by hand is another";
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "DIALING");
}

TEST_F(SelfTestStations, AResultIsWrittenOnlyOverItsOwnClaim) {
  const SelfTestClaim daily = claim_self_test(one.ctx, SelfTestWhen::Daily);
  ASSERT_TRUE(daily.mine);
  // Eleven minutes is past the ten after which DIALING counts as interrupted, so the second
  // station may take the claim over. Only its own clock moves. Both stations have the same
  // station_id() here, so the name alone could not tell the two claims apart.
  two.f.clock.advance_ms(11 * 60'000);  // the first station looks dead
  const SelfTestClaim by_hand = claim_self_test(two.ctx, SelfTestWhen::Now);
  ASSERT_TRUE(by_hand.mine);
  // Dropping a late result still reports success; the file keeps the newer claim's DIALING.
  ASSERT_TRUE(record_self_test_result(one.ctx, daily, "SENT"));
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "DIALING") << "the late result of the first claim is dropped";
  ASSERT_TRUE(record_self_test_result(two.ctx, by_hand, "DIALED"));
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "DIALED");
}

TEST_F(SelfTestStations, TheServicesCallSendsTheClockAndWaitsOverNinePositions) {
  one.ctx.st.mo.MOHBNUMB = "DATE & TIME";
  const SelfTestOutcome out = make_self_test(one.ctx, SelfTestWhen::Daily);
  ASSERT_TRUE(out.claim.mine);
  // 12/22/2026 10:00, the fakes' clock; six commas and three blanks of delay.
  EXPECT_EQ(dials(one.serial), std::vector<std::string>{"ATDT5550100,,,,,,   12*22*10*00#\r\r"});
  const auto sends = one.serial.sends();
  ASSERT_GE(sends.size(), 2u);
  // Six commas and three blanks are nine positions, and nine times two seconds is 18,000 ms
  // between the dial and the hang-up.
  EXPECT_GE(sends.back().at_ms - sends.front().at_ms, 18'000) << "two seconds a position";
  EXPECT_EQ(out.result, "SENT");
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "SENT");
}

// "ATDT", seven digits and nine delay positions make 20 characters, so 17 of the 20 digits fit
// into 37. The "#" is added after the cut and does not count.
TEST_F(SelfTestStations, ALongNumberIsCutAt37CharactersAsTheServiceCutsIt) {
  one.ctx.st.mo.MOHBNUMB = "12345678901234567890";
  make_self_test(one.ctx, SelfTestWhen::Daily);
  EXPECT_EQ(dials(one.serial), std::vector<std::string>{"ATDT5550100,,,,,,   12345678901234567#\r\r"});
}

TEST_F(SelfTestStations, TheDialsResultGoesIntoTheFileAndRaisesTheFailedLine) {
  // With answers on, the modem's BUSY is the call's result.
  one.ctx.st.mo.MOANSWERS = 1;
  one.serial.rules.push_back({"ATDT", "\r\nBUSY\r\n", 3000});
  one.serial.rules.push_back({"~~~+++~~~ATH", "\r\nOK\r\n", 100});
  const SelfTestOutcome out = make_self_test(one.ctx, SelfTestWhen::Daily);
  EXPECT_EQ(out.result, "BUSY");
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "BUSY");
  // This line is built from the station's settings in memory, so the result has to reach them as
  // well as the file.
  EXPECT_EQ(self_test_failed_line(one.ctx.st.mo, one.ctx.rt.today(), one.ctx.rt.time_text()),
            "Self-test page FAILED 12/22/2026 10:00: BUSY");
}

TEST_F(SelfTestStations, ARetryIsMadeOnlyWhileTodaysTestEndedBusy) {
  // The first call meets a busy line; the second only the hang-up's OK.
  one.ctx.st.mo.MOANSWERS = 1;
  one.serial.rules.push_back({"~~~+++~~~ATH", "\r\nOK\r\n", 100});
  one.serial.rules.push_back({"ATDT", "\r\nBUSY\r\n", 3000});
  ASSERT_EQ(make_self_test(one.ctx, SelfTestWhen::Daily).result, "BUSY");
  // The BUSY rule was added last, so this removes it and leaves the hang-up's OK. An OK after the
  // hang-up shows a modem but is no code for the call, hence DIALED.
  one.serial.rules.pop_back();
  const SelfTestOutcome retry = retry_self_test(one.ctx, 1);
  ASSERT_TRUE(retry.claim.mine);
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "DIALED");
  // The file now says DIALED, so a second retry gets no claim and sends nothing; the count below
  // stays at two.
  EXPECT_FALSE(retry_self_test(one.ctx, 2).claim.mine) << "the test went out";
  EXPECT_EQ(dials(one.serial).size(), 2u);
}

TEST_F(SelfTestStations, ATestByHandShowsTheTextsOfAPage) {
  // Today's date would stop a daily test; a test by hand goes out all the same.
  one.ctx.st.mo.MOHBLAST = one.ctx.rt.today();
  one.ctx.st.mo.MOHBRES = "BUSY";
  one.ctx.st.mo.MOHBNUMB = "4444";
  // Both texts are expected at 23,1, where one replaces the other, so the frames have to be kept
  // from before the call for both to be found.
  one.f.display.keep_frames = true;
  const SelfTestOutcome out = make_self_test(one.ctx, SelfTestWhen::Now);
  ASSERT_TRUE(out.claim.mine);
  EXPECT_EQ(dials(one.serial), std::vector<std::string>{"ATDT5550100,,,,,,   4444#\r\r"});
  EXPECT_TRUE(one.shown_at(23, 1, "- Delay Mode -"));
  EXPECT_TRUE(one.shown_at(23, 1, "- Disconnecting -"));
  EXPECT_EQ(rtrim(in_file("MOHBRES")), "SENT");
}

}  // namespace
}  // namespace zp
