// The retry plan on its own: which failed dials leave a retry, the note
// row's text, the DROPPED row, which journal rows a killed service's plan is
// read from, and how the due list keeps its retries through a new list.
#include <gtest/gtest.h>

#include "service/due_list.h"
#include "service/retry_plan.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

const Date kDay = Date::from_ymd(2026, 12, 22);

// A dial that went out and failed. An empty next_time leaves the date empty as well, which stands
// for a dialer that planned no further try.
DialOutcome failed(const char* result, const char* next_time = "10:32") {
  DialOutcome o;
  o.sent = true;
  o.result = result;
  if (*next_time) {
    o.next_date = kDay;
    o.next_time = next_time;
  }
  return o;
}

// An ordinary page of the service; retry is the number of the dial that has just failed, 0 for the
// first one.
DialTag entry_dial(int retry = 0, bool service = true) {
  return DialTag{"ENTRY", "ANNA", 3, "", retry, service};
}

struct AfterCase {
  const char* name;
  DialTag tag;
  DialOutcome outcome;
  // The cap on retries, so a dial whose retry number has already reached it gets no other.
  int allowed;
  int planned_retry;  // 0: none planned
};

// The planned number is the failed dial's plus one, as long as it stays within the cap: after
// retry 1 of 2 comes retry 2, after retry 2 of 2 nothing. The result must be BUSY or NO DIALTONE,
// the dialer must have given a time, and the dial must be the service's own and not of kind PAGE.
const AfterCase kAfter[] = {
    {"BusyPlansTheFirstRetry", entry_dial(), failed("BUSY"), 2, 1},
    {"NoDialTonePlansOne", entry_dial(), failed("NO DIALTONE"), 2, 1},
    {"TheSecondRetryFollowsTheFirst", entry_dial(1), failed("BUSY"), 2, 2},
    {"RetriesUsedUp", entry_dial(2), failed("BUSY"), 2, 0},
    {"NoRetriesAllowed", entry_dial(), failed("BUSY"), 0, 0},
    {"ErrorIsNeverRetried", entry_dial(), failed("ERROR"), 2, 0},
    {"NoAnswerMayHaveReachedThePager", entry_dial(), failed("NO ANSWER"), 2, 0},
    {"TheDialerPlannedNothing", entry_dial(), failed("BUSY", ""), 2, 0},
    {"NotADialOfTheService", entry_dial(0, false), failed("BUSY"), 2, 0},
    {"ABrowsePageIsLeftToTheOperator", DialTag{"PAGE", "ANNA", 3, "", 0, true}, failed("BUSY"), 2, 0},
};

struct RetryAfter : ::testing::TestWithParam<AfterCase> {};

TEST_P(RetryAfter, PlansOnlyABusyLineOrNoDialToneWithinTheCap) {
  const AfterCase& c = GetParam();
  // The phone is passed padded, as a table field holds it, and is expected back without its
  // blanks. Record 7 has to come through unchanged.
  const auto plan = retry_after(c.tag, "5550001   ", 7, c.outcome, c.allowed);
  if (c.planned_retry == 0) {
    EXPECT_FALSE(plan);
    return;
  }
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->tag.retry, c.planned_retry);
  EXPECT_EQ(plan->tag.kind, c.tag.kind);
  EXPECT_TRUE(plan->tag.service);
  EXPECT_EQ(plan->beep_phone, "5550001");
  EXPECT_EQ(plan->record, 7u);
  EXPECT_EQ(plan->date, kDay);
  EXPECT_EQ(plan->time, "10:32");
}

INSTANTIATE_TEST_SUITE_P(RetryPlan, RetryAfter, ::testing::ValuesIn(kAfter),
                         [](const auto& info) { return std::string(info.param.name); });

// The plan holds the number of the retry and the result that failed, but not the cap, which
// retry_note takes as an argument. The second dial was itself retry 1, so its note speaks of retry
// 2 of 3.
TEST(RetryPlan, TheNoteSaysWhatFailedWhichRetryAndWhen) {
  auto busy = retry_after(entry_dial(), "5550001", 1, failed("BUSY"), 2);
  auto tone = retry_after(entry_dial(1), "5550001", 1, failed("NO DIALTONE", "11:05"), 3);
  ASSERT_TRUE(busy && tone);
  EXPECT_EQ(retry_note(*busy, 2), "Busy: retry 1 of 2 at 10:32");
  EXPECT_EQ(retry_note(*tone, 3), "No dial tone: retry 2 of 3 at 11:05");
}

// The failed dial was retry 1, so the row stands for retry 2, the one that was never made. It
// gives the planned moment in the next fields and no dial command, and its note is the fixed
// reason in place of the group's name.
TEST(RetryPlan, ADroppedRowNamesTheDialAndItsPlannedTime) {
  auto plan = retry_after(DialTag{"GROUP", "CARL", 6, "Night shift", 1, true}, "5550003", 4,
                          failed("BUSY"), 2);
  ASSERT_TRUE(plan);
  const JournalRow row = dropped_row(*plan);
  EXPECT_EQ(row.kind, "GROUP");
  EXPECT_EQ(row.name, "CARL");
  EXPECT_EQ(row.entry, 6);
  EXPECT_EQ(row.beep_phone, "5550003");
  EXPECT_EQ(row.result, "DROPPED");
  EXPECT_EQ(row.retry, 2);
  EXPECT_EQ(row.next_date, kDay);
  EXPECT_EQ(row.next_time, "10:32");
  EXPECT_EQ(row.note, "service ended before retry");
  EXPECT_TRUE(row.dial_cmd.empty());
}

// One journal row of a dial. retry is the number of the dial it records, not of the one it plans;
// an empty next_time means that it planned none.
JournalRow journal(const char* kind, const char* name, int entry, const char* result, int retry,
                   const char* next_time = "") {
  JournalRow row;
  row.dial_date = kDay;
  row.kind = kind;
  row.name = name;
  row.entry = entry;
  row.beep_phone = "5550001";
  row.result = result;
  row.retry = retry;
  if (*next_time) {
    row.next_date = kDay;
    row.next_time = next_time;
  }
  return row;
}

struct LeftCase {
  const char* name;
  std::vector<JournalRow> rows;
  std::vector<std::string> plans;  // "KIND NAME entry retry time"
};

// Rows belong to the same dial when kind, name and entry agree, and the last of them decides. BUSY
// as retry 0 with a time of 10:02 leaves retry 1 at 10:02; any later row of that dial, be it
// DIALED, DROPPED or INTERRUPTED, answers it, unless that row failed with a plan of its own. Entry
// 4 does not answer for entry 3.
const LeftCase kLeft[] = {
    {"AFailedRowWithAPlanAndNothingAfter", {journal("ENTRY", "ANNA", 3, "BUSY", 0, "10:02")},
     {"ENTRY ANNA 3 1 10:02"}},
    {"AnsweredByItsRetry",
     {journal("ENTRY", "ANNA", 3, "BUSY", 0, "10:02"), journal("ENTRY", "ANNA", 3, "DIALED", 1)},
     {}},
    {"AnsweredByADroppedRow",
     {journal("ENTRY", "ANNA", 3, "BUSY", 0, "10:02"), journal("ENTRY", "ANNA", 3, "DROPPED", 1, "10:02")},
     {}},
    {"TheLastRetryFailedAgainAndPlannedTheNext",
     {journal("WAKEUP", "ANNA", 2, "NO DIALTONE", 0, "10:02"),
      journal("WAKEUP", "ANNA", 2, "NO DIALTONE", 1, "10:04")},
     {"WAKEUP ANNA 2 2 10:04"}},
    {"TheLastRetryPlannedNothing",
     {journal("ENTRY", "ANNA", 3, "BUSY", 1, "10:02"), journal("ENTRY", "ANNA", 3, "BUSY", 2)},
     {}},
    {"AnotherEntryOfTheSameRecordIsAnotherDial",
     {journal("ENTRY", "ANNA", 3, "BUSY", 0, "10:02"), journal("ENTRY", "ANNA", 4, "DIALED", 0)},
     {"ENTRY ANNA 3 1 10:02"}},
    {"AnInterruptedDialIsNeverRetried",
     {journal("GROUP", "ANNA", 6, "BUSY", 0, "10:02"), journal("GROUP", "ANNA", 6, "INTERRUPTED", 1)},
     {}},
    {"ADialOutsideTheServiceLeavesNone", {journal("PAGE", "ANNA", 3, "BUSY", 0, "10:02")}, {}},
    {"InTheOrderTheyWerePlanned",
     {journal("GROUP", "CARL", 6, "BUSY", 0, "10:05"), journal("ENTRY", "ANNA", 3, "BUSY", 0, "10:06")},
     {"GROUP CARL 6 1 10:05", "ENTRY ANNA 3 1 10:06"}},
};

struct PlansLeft : ::testing::TestWithParam<LeftCase> {};

TEST_P(PlansLeft, AreTheFailedLastRowsOfEachDial) {
  const LeftCase& c = GetParam();
  std::vector<std::string> got;
  for (const PlannedRetry& p : unanswered_retries(c.rows)) {
    EXPECT_TRUE(p.tag.service);
    // The journal does not know record numbers, so the plan carries 0 until find_plan_records
    // looks the record up.
    EXPECT_EQ(p.record, 0u);
    got.push_back(p.tag.kind + " " + p.tag.name + " " + std::to_string(p.tag.entry) + " " +
                  std::to_string(p.tag.retry) + " " + p.time);
  }
  EXPECT_EQ(got, c.plans);
}

INSTANTIATE_TEST_SUITE_P(RetryPlan, PlansLeft, ::testing::ValuesIn(kLeft),
                         [](const auto& info) { return std::string(info.param.name); });

// The note means different things by kind. A group's is its name, which the retry needs again; an
// entry's tells how late that one dial was and would be untrue of the next.
TEST(RetryPlan, AGroupMembersRetryTakenFromTheJournalKeepsTheGroupsNameAndAnEntrysNoNote) {
  JournalRow group = journal("GROUP", "CARL", 6, "BUSY", 0, "10:05");
  group.note = "Night shift";
  JournalRow entry = journal("ENTRY", "ANNA", 3, "BUSY", 0, "10:06");
  entry.note = "late by 2h05m";
  const auto plans = unanswered_retries({group, entry});
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].tag.note, "Night shift");
  EXPECT_EQ(plans[1].tag.note, "");
  EXPECT_EQ(plans[1].failed, "BUSY");
  EXPECT_EQ(plans[1].beep_phone, "5550001");
}

TEST(RetryPlan, TheDueListKeepsItsRetriesThroughANewListAndGivesThemUpOnce) {
  DueList due;
  auto plan = retry_after(entry_dial(), "5550001", 9, failed("BUSY", "10:32"), 2);
  ASSERT_TRUE(plan);
  due.plan(*plan);
  const std::int64_t at = moment_of(kDay, "10:32");
  // A plan is not handed out one step before its moment, and is at the moment itself.
  EXPECT_FALSE(due.next(at - 1, 0)) << "not before its minute";
  auto item = due.next(at, 0);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, DueItem::Kind::Retry);
  EXPECT_EQ(item->record, 9u);
  // planned() answers with a pointer, so it is checked before it is followed.
  ASSERT_NE(due.planned(*item), nullptr);
  EXPECT_EQ(due.planned(*item)->tag.retry, 1);
  // next() does not use the plan up: it stays until done() is called for the item, and after that
  // not even a later moment brings it back.
  EXPECT_EQ(due.plans().size(), 1u);
  due.done(*item);
  EXPECT_FALSE(due.next(at + 10, 0));
  EXPECT_TRUE(due.plans().empty());

  // Planned afresh, because done() has removed it. take_plans() must hand the plan over and leave
  // the list empty, so that it cannot be given up a second time.
  due.plan(*plan);
  EXPECT_EQ(due.take_plans().size(), 1u);
  EXPECT_TRUE(due.items().empty());
}

using RetryRecords = test::StoreFixture;

TEST_F(RetryRecords, ANewListKeepsThePlansAndAKilledServicesPlanFindsItsRecordByNameAndNumber) {
  // Two records are named ANNA and differ in their phone, so the name alone would not tell record
  // 1 from record 3.
  make_table_of({{{"NAME", Value::text("ANNA")}, {"BEEP_PHONE", Value::text("5550001")}},
                 {{"NAME", Value::text("BERT")}, {"BEEP_PHONE", Value::text("5550002")}},
                 {{"NAME", Value::text("ANNA")}, {"BEEP_PHONE", Value::text("5550009")}}});
  DbfTable table;
  TableOptions options;
  options.clock = &f.clock;
  ASSERT_TRUE(table.open(this->table(), options).ok());

  std::vector<PlannedRetry> plans = unanswered_retries(
      {journal("ENTRY", "BERT", 1, "BUSY", 0, "10:05"), journal("ENTRY", "ANNA", 2, "BUSY", 0, "10:06"),
       journal("ENTRY", "CLARA", 1, "BUSY", 0, "10:07")});
  // journal() gives every row the phone 5550001. Left so, ANNA's plan would fit record 1, and
  // BERT's would fit no record by name and number together.
  plans[0].beep_phone = "5550002";
  plans[1].beep_phone = "5550009";  // the second ANNA
  // Works on the vector itself: it fills in the record numbers, counted from 1, and takes out a
  // plan whose record is not found.
  ASSERT_TRUE(find_plan_records(table, plans).ok());
  ASSERT_EQ(plans.size(), 2u) << "CLARA is in no record";
  EXPECT_EQ(plans[0].record, 2u);
  EXPECT_EQ(plans[1].record, 3u);

  DueList due;
  // The plans go in before build(), since the point is that making a new list from the table does
  // not throw them away.
  for (const PlannedRetry& p : plans) due.plan(p);
  DueScope scope;
  scope.today = kDay;
  scope.now = moment_of(kDay, "10:00");
  ASSERT_TRUE(due.build(table, scope, 0).ok());
  // No record of this table has an entry armed, so the two items can come from nowhere but the
  // plans. They stand in order of time, 10:05 before 10:06.
  ASSERT_EQ(due.items().size(), 2u);
  EXPECT_EQ(due.items()[0].record, 2u);
  EXPECT_EQ(due.items()[0].moment, moment_of(kDay, "10:05"));
  EXPECT_EQ(due.items()[1].record, 3u);
}

}  // namespace
}  // namespace zp
