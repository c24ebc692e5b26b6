// The claims table between stations: two tables open on one directory in
// one process stand for two stations (their locks are open-file locks).
// A wake-up call falls to one of them; a group claim is taken over only
// when its station has been silent for five minutes, and then from the
// member after the one paged last; a done claim is history after that; a
// withdrawn claim leaves the group to the next; old rows go at a start with
// the table to itself; a damaged table is told once and claims nothing.
#include "journal/claims.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::TempDir;
using test::VirtualClock;

Date day(int y, int m, int d) { return Date::from_ymd(y, m, d); }

// Both tables are built from `dir` and `clock`, so those two must stay declared above them. The
// one virtual clock serves both stations: advancing it ages a claim for its owner and for its
// rival alike. Building a ClaimsTable does not touch the disk; the table file appears at `open`.
struct Claims : ::testing::Test {
  TempDir dir;
  VirtualClock clock;
  ClaimsTable first{dir.path(), clock, {"desk1/pts/1", 100}};
  ClaimsTable second{dir.path(), clock, {"desk2/pts/4", 200}};

  std::string path() const { return resolve(dir.path(), kClaimsTable); }
  // Number, entry and time are fixed, so two keys made here differ just by name and date.
  static ClaimKey wake_up(const std::string& name, Date when) {
    return {ClaimKey::Kind::WakeUp, name, "5550001", 2, when, "07:00"};
  }
  // Calls without an argument give equal keys, which is how two stations come to compete for one
  // claim. Another `n` makes another claim.
  static ClaimKey group(int n = 3) {
    return {ClaimKey::Kind::Group, "Night shift", "777", n, day(2026, 12, 22), "10:00"};
  }
  // A failed ASSERT leaves this helper alone, not the test that called it, so the test's own
  // checks still run after it.
  void open_both() {
    first.open(day(2026, 12, 22));
    second.open(day(2026, 12, 22));
    ASSERT_EQ(first.take_fault(), "");
    ASSERT_EQ(second.take_fault(), "");
  }
  // The rows of the table: NAME, SEENDATE, DONE, LASTNAME and the deleted mark.
  std::vector<std::string> rows() {
    // A third, shared open, so the rows can be read while both stations keep the table open. Each
    // row becomes KIND, NAME, STATION, DONE and LASTNAME joined by single blanks, with " *" added
    // when it is marked deleted. An empty field still leaves its blank: a wake-up row without a
    // last name ends in "0 ".
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(path(), OpenMode::Shared).ok());
    std::vector<std::string> out;
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1))
      out.push_back(rtrim(a.get("KIND").str()) + " " + rtrim(a.get("NAME").str()) + " " +
                    rtrim(a.get("STATION").str()) + " " + ltrim(num_text(a.get("DONE").num())) + " " +
                    rtrim(a.get("LASTNAME").str()) + (a.deleted() ? " *" : ""));
    return out;
  }
};

TEST_F(Claims, AWakeUpCallFallsToTheStationThatAppendedItsRow) {
  open_both();
  EXPECT_EQ(first.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Mine);
  EXPECT_EQ(second.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Taken);
  EXPECT_EQ(first.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Taken) << "once a day";
  EXPECT_EQ(second.claim_wake_up(wake_up("ANNA", day(2026, 12, 23))), Claim::Mine) << "the next day";
  EXPECT_EQ(second.claim_wake_up(wake_up("BERT", day(2026, 12, 22))), Claim::Mine);
  // Five claims leave three rows, in the order they were appended: a claim answered with Taken
  // adds none.
  const std::vector<std::string> want = {"WAKEUP ANNA desk1/pts/1 0 ", "WAKEUP ANNA desk2/pts/4 0 ",
                                         "WAKEUP BERT desk2/pts/4 0 "};
  EXPECT_EQ(rows(), want);
}

TEST_F(Claims, ARetryFallsToOneStationByItsDialEntryAndMinute) {
  open_both();
  const auto retry = [](char dial, int entry, const char* time) {
    ClaimKey key{ClaimKey::Kind::Retry, "ANNA", "5550001", entry, day(2026, 12, 22), time};
    // The lambda sets `retried` by name after the braced values. The letter ends up in KIND, so
    // 'E' is stored as RETRYE and 'W' as RETRYW, which keeps entry 3 and weekday 3 apart.
    key.retried = dial;
    return key;
  };
  EXPECT_EQ(first.claim_retry(retry('E', 3, "10:02")), Claim::Mine);
  EXPECT_EQ(second.claim_retry(retry('E', 3, "10:02")), Claim::Taken);
  EXPECT_EQ(second.claim_retry(retry('E', 3, "10:04")), Claim::Mine) << "the next retry";
  EXPECT_EQ(second.claim_retry(retry('E', 4, "10:02")), Claim::Mine) << "another entry";
  EXPECT_EQ(second.claim_retry(retry('W', 3, "10:02")), Claim::Mine) << "a wake-up call on weekday 3";
  EXPECT_EQ(second.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Mine) << "no wake-up claim";
  // Row 0 is the first station's claim. The refused claim added nothing, so the second station's
  // rows follow as E 3 at 10:04, E 4, W 3 and the wake-up call; W 3 is therefore row 3.
  EXPECT_EQ(rows()[0], "RETRYE ANNA desk1/pts/1 0 ");
  EXPECT_EQ(rows()[3], "RETRYW ANNA desk2/pts/4 0 ");
}

TEST_F(Claims, AGroupClaimOfASilentStationIsTakenOverAfterItsLastMember) {
  open_both();
  const GroupClaim mine = first.claim_group(group());
  ASSERT_EQ(mine.claim, Claim::Mine);
  EXPECT_EQ(mine.last_name, "");
  // The name is passed padded with blanks and comes back from the takeover as "ANNA", so callers
  // can compare it with a trimmed name.
  first.member_paged(mine, "ANNA                ");
  clock.advance_ms(4 * 60'000);
  EXPECT_EQ(second.claim_group(group()).claim, Claim::Taken) << "four minutes: still paging";
  clock.advance_ms(2 * 60'000);
  const GroupClaim taken = second.claim_group(group());
  ASSERT_EQ(taken.claim, Claim::Mine) << "six minutes of silence: the station died";
  EXPECT_EQ(taken.last_name, "ANNA");
  // The clock has not moved since the takeover. The old owner is refused because the row now
  // carries the second station's fresh time, so two stations cannot take the claim from each other
  // in turn.
  EXPECT_EQ(first.claim_group(group()).claim, Claim::Taken) << "the new owner wrote its time";
  second.member_paged(taken, "BERT");
  second.group_done(taken);
  // A single row remains: the takeover rewrites the silent station's row instead of appending
  // another, so STATION, DONE and LASTNAME all show the second station's work.
  const std::vector<std::string> want = {"GROUP Night shift desk2/pts/4 1 BERT"};
  EXPECT_EQ(rows(), want);
}

TEST_F(Claims, ADoneClaimIsHistoryOnceItIsOlderThanFiveMinutes) {
  open_both();
  const GroupClaim mine = first.claim_group(group());
  first.group_done(mine);
  // Done does not free the group at once. Within five minutes a slower station reaching the same
  // group is still refused and does not page it a second time.
  EXPECT_EQ(second.claim_group(group()).claim, Claim::Taken);
  clock.advance_ms(6 * 60'000);
  EXPECT_EQ(second.claim_group(group()).claim, Claim::Mine) << "the group was armed again";
  EXPECT_EQ(second.claim_group(group(4)).claim, Claim::Mine) << "another group";
}

TEST_F(Claims, AWithdrawnClaimLeavesTheGroupToTheNextClaim) {
  open_both();
  // The clock stands still here, so the next claim succeeds through the withdrawal and not through
  // five minutes of silence.
  first.withdraw(first.claim_group(group()));
  EXPECT_EQ(second.claim_group(group()).claim, Claim::Mine);
}

TEST_F(Claims, OnlyAStationWithTheTableToItselfRemovesRowsOlderThanEightDays) {
  // The table is made by hand so that rows of chosen ages are in it before a station opens it.
  ASSERT_TRUE(create_claims_table(path(), &clock).ok());
  {
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(path(), OpenMode::Exclusive).ok());
    // Counted back from 22 December, the rows are dated 13, 14 and 22 December. Age 8 is the
    // boundary and must stay; age 9 is the first to go.
    for (int age : {9, 8, 0})
      ASSERT_TRUE(a.append_record({{"KIND", Value::text("WAKEUP")},
                                   {"NAME", Value::text("AGE " + std::to_string(age))},
                                   {"SEENDATE", Value::date(Date{day(2026, 12, 22).jdn - age})}})
                      .ok());
  }
  {
    // Both `other` and `starting` close at the end of this block. The fixture's `first` is never
    // opened in this test, so `second` then really has the table to itself.
    WorkArea other(&clock);  // another station has it open
    ASSERT_TRUE(other.use(path(), OpenMode::Shared).ok());
    ClaimsTable starting(dir.path(), clock, {"desk3/pts/2", 300});
    starting.open(day(2026, 12, 22));
    EXPECT_EQ(rows().size(), 3u);
  }
  second.open(day(2026, 12, 22));
  // STATION and DONE were not filled in: the empty station leaves two blanks in a row and DONE
  // reads as 0.
  const std::vector<std::string> want = {"WAKEUP AGE 8  0 ", "WAKEUP AGE 0  0 "};
  EXPECT_EQ(rows(), want);
  EXPECT_EQ(second.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Mine) << "open shared after";
}

// A table that cannot serve is told once and claims nothing; the service
// then pages as a station alone.
TEST_F(Claims, ATableThatCannotServeIsToldOnceAndClaimsNothing) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> spoil;
  };
  const Case cases[] = {
      {"garbage", [](const std::string& p) { std::ofstream(p) << "not a table at all"; }},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    TempDir here;
    // Spoiled before the open, so `open` meets a name that is already in use and must not make a
    // new table over it.
    c.spoil(resolve(here.path(), kClaimsTable));
    ClaimsTable t(here.path(), clock, {"desk1/pts/1", 100});
    t.open(day(2026, 12, 22));
    const std::string fault = t.take_fault();
    // `rfind` with position 0 asks whether the text begins with this prefix; the reason after it
    // may differ from case to case.
    EXPECT_EQ(fault.rfind("Claims table ZULCLAIM.DBF not usable: ", 0), 0u) << c.what << ": " << fault;
    EXPECT_EQ(t.take_fault(), "") << c.what << ": once";
    EXPECT_EQ(t.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Unavailable) << c.what;
    EXPECT_EQ(t.claim_group(group()).claim, Claim::Unavailable) << c.what;
  }
}

TEST_F(Claims, TheTableIsMadeWhenFirstNeededAndNeverOverAnother) {
  EXPECT_FALSE(file_exists(path()));
  first.open(day(2026, 12, 22));
  EXPECT_TRUE(file_exists(path()));
  EXPECT_EQ(first.claim_wake_up(wake_up("ANNA", day(2026, 12, 22))), Claim::Mine);
  const DbStatus again = create_claims_table(path(), &clock);
  EXPECT_FALSE(again.ok()) << "linked into place only while the name is missing";
  // A table made anew would hold no rows, so ANNA's one row shows that the failed call left the
  // file as it was.
  EXPECT_EQ(rows().size(), 1u) << "the table made first stays";
  EXPECT_TRUE(list_files(dir.path(), "*.TMP").empty()) << "no temporary file left";
}

}  // namespace
}  // namespace zp
