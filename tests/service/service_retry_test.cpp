// The service's retries of a busy line or a missing dial tone, with the
// modem's answers read from the fake modem on the virtual clock: how many
// calls and journal rows a run of answers leaves, the retry let go when its
// record changed or the service ended, the entry never armed again, a killed
// service's plan taken up by the next one, and the note row's text.
#include <gtest/gtest.h>

#include <functional>

#include "journal/claims.h"
#include "journal/dial_journal.h"
#include "journal/service_presence.h"
#include "service/service.h"
#include "service_fixture.h"

namespace zp {
namespace {

using test::FakeSerial;
using test::ServiceFixture;

constexpr const char* kNone = "";  // nothing but the hang-up's OK comes back
constexpr const char* kBusy = "\r\nBUSY\r\n";
constexpr const char* kNoDialTone = "\r\nNO DIALTONE\r\n";
constexpr const char* kError = "\r\nERROR\r\n";

// Each test starts with modem answers read, two retries allowed and a gap of two minutes. The
// constructor sets these before a case's arrange step runs, so a case can override them there.
struct Retries : ServiceFixture {
  Retries() {
    ctx.st.mo.MOANSWERS = 1;
    ctx.st.mo.MORETRIES = 2;
    ctx.st.mo.MORETRYGAP = 2;
    // A service ran until now, so nothing is missed: the rows are the retries'.
    ServicePresence earlier(ctx.dir, f.clock, {"desk9/pts/9", 1});
    earlier.started();
    earlier.ended();
  }
  // Anna with a pager, entry 1 armed for now.
  void anna_due() {
    // Anna comes first, so she is record 1, the number the cases pass to change_elsewhere. Bert
    // gets no pager here; he gives the service a second record to visit, which the note row test
    // relies on.
    make_table({"Anna", "Bert"});
    pager("Anna", "5550001");
    arm("Anna", 1, today(), "10:00");
  }
  // The modem answers the k-th dial command with replies[k] (the last one
  // for the dials after), three seconds after it, and OK to every other
  // command.
  void modem_answers(std::vector<std::string> replies) {
    // The hook rebuilds the rules at a send, with k as the count of dials already made. With
    // {kNoDialTone, kNone} the first dial has k = 0 and gets NO DIALTONE, the second has k = 1 and
    // gets nothing, and a third is held at 1 by the min. The list must not be empty, since size()
    // - 1 would then wrap round.
    serial.on_send = [this, replies] {
      const std::size_t k = std::min(dials().size(), replies.size() - 1);
      serial.rules.clear();
      serial.rules.push_back({"ATDT", replies[k], 3000});
      // The empty pattern fits any command, so it stands after the ATDT rule and leaves the dials
      // to that one.
      serial.rules.push_back({"", "\r\nOK\r\n", 100});
    };
  }
  // Writes a field of record `recno` as another station does while the
  // service has the table open.
  void change_elsewhere(std::uint32_t recno, const char* name, const char* value) {
    // A second work area on the same table plays the other station. The record is locked before
    // the put and committed before the unlock. A failed ASSERT leaves only this helper, not the
    // test that called it.
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
    ASSERT_TRUE(other.set_index({index()}).ok());  // a new name moves its key
    ASSERT_TRUE(other.go_to(recno).ok());
    ASSERT_TRUE(other.lock_record().ok());
    ASSERT_TRUE(other.put(name, Value::text(value)).ok());
    ASSERT_TRUE(other.commit().ok());
    other.unlock();
  }
  // Runs `action` once, at the first wait of the station at or after hh:mm.
  void at(int hour, int minute, std::function<void()> action) {
    const std::int64_t when = ms_at(hour, minute);
    // The hook sits on the clock's sleep, so the action runs between two steps of the service and
    // not exactly on the minute. It replaces a hook set before, so only one action can be pending.
    f.clock.on_sleep = [this, when, action, done = false]() mutable {
      if (done || now_ms() < when) return;
      // Set before the action runs, so that a sleep inside the action cannot start it a second
      // time.
      done = true;
      action();
    };
  }
  // Opens the journal afresh at each call and so sees the rows written up to then. A journal that
  // cannot be opened gives an empty list, which the callers notice as a wrong row count. Row
  // numbers start at 1.
  std::vector<JournalRow> journal() {
    std::vector<JournalRow> rows;
    JournalReader reader(&f.clock);
    if (!reader.open(ctx.dir).ok()) return rows;
    const std::uint32_t n = reader.count();
    for (std::uint32_t i = 1; i <= n; ++i) {
      JournalRow row;
      EXPECT_TRUE(reader.read(i, row).ok()) << i;
      rows.push_back(row);
    }
    return rows;
  }
  // Each row as "RESULT retry next-time".
  std::vector<std::string> rows_in_short() {
    std::vector<std::string> out;
    for (const JournalRow& r : journal())
      out.push_back(rtrim(r.result) + " " + std::to_string(r.retry) + " " +
                    (r.next_date.empty() ? std::string("-") : rtrim(r.next_time)));
    return out;
  }
  // Leaves out the planned time, which depends on how long the calls took, so a case can state its
  // rows as fixed text.
  std::vector<std::string> results() {
    std::vector<std::string> out;
    for (const JournalRow& r : journal()) out.push_back(rtrim(r.result) + " " + std::to_string(r.retry));
    return out;
  }
  // Looks through the recorded frames and not just the last one, so a note since overwritten still
  // counts. The text must stand within one screen row.
  bool shown_anywhere(std::string_view text) const {
    for (const auto& frame : frames())
      for (int row = 0; row < 25; ++row)
        if (frame.cells.row_text(row).find(text) != std::string::npos) return true;
    return false;
  }
};

// The steps take the fixture as an argument because the table of cases is built before any fixture
// exists. The order is arrange, run, compare the results, then check.
struct RetryCase {
  const char* name;
  std::function<void(Retries&)> arrange;
  int minutes;  // the run ends by a key this long after 10:00
  std::vector<std::string> results;  // the journal's "RESULT retry", in order
  std::function<void(Retries&)> check;
};

// The gap is set to two minutes but plans are kept as hh:mm, so the time between two dials may be
// up to a minute off either way. With fewer than two dials the loop checks nothing, so the caller
// must check the number of dials itself.
void gaps_of_about_two_minutes(Retries& t) {
  const auto sent = t.dials();
  for (std::size_t i = 1; i < sent.size(); ++i) {
    const std::int64_t gap = sent[i].at_ms - sent[i - 1].at_ms;
    EXPECT_GE(gap, 60'000) << i;
    EXPECT_LE(gap, 180'000) << i;
  }
}

const RetryCase kCases[] = {
    {"BusyThreeTimesWithTwoRetriesEndsWithThreeRows",
     [](Retries& t) {
       // Twelve minutes leave room for a call too many: with gaps of at most three minutes the
       // third dial comes by about 10:06, and a fourth would come by about 10:09, before the key.
       t.anna_due();
       t.modem_answers({kBusy});
     },
     12, {"BUSY 0", "BUSY 1", "BUSY 2"},
     [](Retries& t) {
       EXPECT_EQ(t.dials().size(), 3u);
       for (const auto& d : t.dials()) EXPECT_EQ(d.data, "ATDT5550001,,       5557777#\r\r");
       gaps_of_about_two_minutes(t);
       const auto rows = t.journal();
       ASSERT_EQ(rows.size(), 3u);
       EXPECT_FALSE(rows[0].next_date.empty());
       EXPECT_FALSE(rows[1].next_date.empty());
       EXPECT_TRUE(rows[2].next_date.empty()) << "no fourth call is planned";
       for (const JournalRow& r : rows) {
         EXPECT_EQ(rtrim(r.kind), "ENTRY");
         EXPECT_EQ(rtrim(r.name), "Anna");
         EXPECT_EQ(r.entry, 1);
       }
       EXPECT_EQ(t.field("Anna", "DIALED1").num(), 0) << "never armed again";
     }},
    {"NoDialToneThenDialed",
     [](Retries& t) {
       t.anna_due();
       t.modem_answers({kNoDialTone, kNone});
     },
     10, {"NO DIALTONE 0", "DIALED 1"},
     [](Retries& t) {
       EXPECT_EQ(t.dials().size(), 2u);
       EXPECT_TRUE(t.journal().back().next_date.empty());
     }},
    {"BusyWithNoRetriesAllowed",
     [](Retries& t) {
       t.anna_due();
       // Overrides the two retries of the constructor. The run of eight minutes is well past the
       // two-minute gap, so a retry made in spite of this would be seen.
       t.ctx.st.mo.MORETRIES = 0;
       t.modem_answers({kBusy});
     },
     8, {"BUSY 0"},
     [](Retries& t) {
       EXPECT_EQ(t.dials().size(), 1u);
       EXPECT_TRUE(t.journal()[0].next_date.empty());
     }},
    {"ErrorIsNeverRetried",
     [](Retries& t) {
       t.anna_due();
       // Retries are still allowed here; it is the ERROR answer itself that plans none.
       t.modem_answers({kError});
     },
     8, {"ERROR 0"}, [](Retries& t) { EXPECT_EQ(t.dials().size(), 1u); }},
    {"WithAnswersOffNothingIsRetried",
     [](Retries& t) {
       t.anna_due();
       // The modem still says BUSY, but the service does not act on it with answers off: the row
       // reads SENT and nothing is planned.
       t.ctx.st.mo.MOANSWERS = 0;
       t.modem_answers({kBusy});
     },
     8, {"SENT 0"}, [](Retries& t) { EXPECT_EQ(t.dials().size(), 1u); }},
    {"ARecordRenamedBeforeItsRetryIsDropped",
     [](Retries& t) {
       t.anna_due();
       t.modem_answers({kBusy});
       // 10:01 falls between the first dial at 10:00 and its retry about two minutes later.
       // Letting go of a retry because the record changed shows on the screen but leaves no
       // DROPPED row, so the journal keeps only BUSY 0.
       t.at(10, 1, [&t] { t.change_elsewhere(1, "NAME", "Anne"); });
     },
     8, {"BUSY 0"},
     [](Retries& t) {
       EXPECT_EQ(t.dials().size(), 1u);
       EXPECT_TRUE(t.shown_anywhere("Retry dropped: Anna was changed"));
     }},
    {"ANewPagerNumberBeforeTheRetryDropsIt",
     [](Retries& t) {
       t.anna_due();
       t.modem_answers({kBusy});
       // The name still matches here, so this case shows that the pager number alone is enough to
       // drop the retry.
       t.at(10, 1, [&t] { t.change_elsewhere(1, "BEEP_PHONE", "5559999"); });
     },
     8, {"BUSY 0"}, [](Retries& t) { EXPECT_EQ(t.dials().size(), 1u); }},
    {"AKeyDuringTheGapWritesDropped",
     [](Retries& t) {
       t.anna_due();
       // The run ends after one minute, inside the gap, so the plan is still open when the key
       // comes.
       t.modem_answers({kBusy});
     },
     1, {"BUSY 0", "DROPPED 1"},
     [](Retries& t) {
       EXPECT_EQ(t.dials().size(), 1u);
       const auto rows = t.journal();
       ASSERT_EQ(rows.size(), 2u);
       EXPECT_EQ(rtrim(rows[1].note), "service ended before retry");
       EXPECT_EQ(rtrim(rows[1].kind), "ENTRY");
       EXPECT_EQ(rtrim(rows[1].name), "Anna");
       // The DROPPED row carries the same planned date and time as the BUSY row that made the
       // plan, and the number of the retry that was not dialed.
       EXPECT_EQ(rows[1].next_date, rows[0].next_date);
       EXPECT_EQ(rtrim(rows[1].next_time), rtrim(rows[0].next_time));
       EXPECT_EQ(t.field("Anna", "DIALED1").num(), 0) << "dropped, not armed again";
     }},
    {"ARetrySendsTheTimeOfTheRetryForDateAndTime",
     [](Retries& t) {
       t.anna_due();
       // Must follow anna_due, which arms the entry with its own return number.
       t.set("Anna", {{"SENDPHONE1", Value::text("DATE & TIME")}});
       t.modem_answers({kBusy, kNone});
     },
     8, {"BUSY 0", "DIALED 1"},
     [](Retries& t) {
       const auto sent = t.dials();
       ASSERT_EQ(sent.size(), 2u);
       EXPECT_EQ(sent[0].data, "ATDT5550001,,       12*22*10*00#\r\r");
       EXPECT_NE(sent[1].data, sent[0].data) << "the time of the retry";
       // The 30 characters are 13 for the dial command and commas, 7 spaces and the 10 of
       // 12*22*10*0. They stop before the last digit of the minute, which depends on when the
       // retry falls: at 10:02 the message would end in 10*02#.
       EXPECT_EQ(sent[1].data.substr(0, 30), "ATDT5550001,,       12*22*10*0");
     }},
    {"AWakeUpCallIsRetried",
     [](Retries& t) {
       t.make_table({"Anna"});
       t.pager("Anna", "5550001");  // 12/22/2026 is a Tuesday
       // The wake-up falls a minute after the start, so the first dial comes at about 10:01 and
       // its retry about two minutes later, well within the eight minutes. The journal's entry
       // field holds 2 for it.
       t.set("Anna", {{"WD2", Value::number(1)}, {"WTUE", Value::text("10:01")},
                      {"WAKENUMB", Value::text("4444")}});
       t.modem_answers({kBusy, kNone});
     },
     8, {"BUSY 0", "DIALED 1"},
     [](Retries& t) {
       ASSERT_EQ(t.dials().size(), 2u);
       EXPECT_EQ(t.dials()[1].data, "ATDT5550001,,       4444#\r\r");
       for (const JournalRow& r : t.journal()) {
         EXPECT_EQ(rtrim(r.kind), "WAKEUP");
         EXPECT_EQ(r.entry, 2);
       }
     }},
    {"AGroupMemberIsRetriedAloneAfterTheGroup",
     [](Retries& t) {
       t.make_table({"Anna", "Bert"});
       for (const char* p : {"Anna", "Bert"}) {
         t.pager(p, std::string("555000") + (p[0] == 'A' ? "1" : "2"));
         // PAGE_TAG6 puts both records in the group that the settings hold at index 5: the field
         // names and the journal's entry count from 1, the settings arrays from 0. Hence the 6
         // expected in the last row.
         t.set(p, {{"PAGE_TAG6", Value::number(1)}});
       }
       t.write_settings_elsewhere([&](ModemSettings& mo) {
         Retries::arm_group(mo, 5, "666", t.today(), "10:00");
         mo.MOTAGNAM[5] = "Night shift";
         mo.MOANSWERS = 1;
       });
       // The group was written to the stored settings as another station would do it, so this
       // station must read them before the run.
       ASSERT_TRUE(read_modem_settings(t.ctx));
       // Anna's line is busy once; Bert's call goes through.
       t.serial.on_send = [&t] {
         const std::size_t k = t.dials().size();
         t.serial.rules.clear();
         t.serial.rules.push_back({"ATDT", k == 0 ? kBusy : kNone, 3000});
         t.serial.rules.push_back({"", "\r\nOK\r\n", 100});
       };
     },
     8, {"BUSY 0", "DIALED 0", "DIALED 1"},
     [](Retries& t) {
       const auto sent = t.dials();
       ASSERT_EQ(sent.size(), 3u);
       // The third dial goes to Anna's pager: Bert's call was not held up by her busy line, and he
       // is not called again with her.
       EXPECT_EQ(sent[2].data, "ATDT5550001,,       666#\r\r");
       const auto rows = t.journal();
       ASSERT_EQ(rows.size(), 3u);
       EXPECT_EQ(rtrim(rows[2].kind), "GROUP");
       EXPECT_EQ(rtrim(rows[2].name), "Anna");
       EXPECT_EQ(rows[2].entry, 6);
       EXPECT_EQ(rtrim(rows[2].note), "Night shift");
     }},
};

struct RetryRun : Retries, ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryRun, LeavesTheseJournalRows) {
  const RetryCase& c = GetParam();
  c.arrange(*this);
  // A failed ASSERT in an arrange step returns only from that step. Without this test the run
  // would go on with a half-built table.
  if (HasFatalFailure()) return;
  run_for(c.minutes * 60'000LL);
  EXPECT_EQ(results(), c.results) << f.dump();
  c.check(*this);
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Service, RetryRun, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Retries, ThePlanStandsOnTheNoteRowFromColumnOne) {
  anna_due();
  // Two different faults in a row share one count: the missing dial tone on retry 1 plans retry 2
  // of 2, not a new first retry.
  modem_answers({kBusy, kNoDialTone, kNone});
  run_for(8 * 60'000);
  const auto rows = journal();
  ASSERT_EQ(rows.size(), 3u) << f.dump();
  // The expected time comes from the journal row, so the screen and the journal must agree on the
  // plan whatever minute it fell on.
  EXPECT_TRUE(shown_at(18, 1, "Busy: retry 1 of 2 at " + rtrim(rows[0].next_time)));
  EXPECT_TRUE(shown_at(18, 1, "No dial tone: retry 2 of 2 at " + rtrim(rows[1].next_time)));
  // It stands at the next records' checks too, until the retry is dialed.
  const std::string first = "Busy: retry 1 of 2 at " + rtrim(rows[0].next_time);
  bool on_berts_checks = false;
  // Both texts must stand in the same frame: Bert's name on row 13 and the plan from column 1 of
  // row 18. One such frame is enough.
  for (const auto& frame : frames())
    on_berts_checks |= frame.cells.row_text(13).find("Pager Owner   : Bert") != std::string::npos &&
                       frame.cells.row_text(18).compare(1, first.size(), first) == 0;
  EXPECT_TRUE(on_berts_checks);
  EXPECT_EQ(f.text(18, 0, 80), std::string(80, ' ')) << "nothing planned at the end";
}

// Anna's retry at 10:03 as the journal of a service that was killed holds it,
// and Bert's, answered by its retry.
void killed_service_rows(Retries& t) {
  JournalRow anna;
  anna.kind = "ENTRY";
  anna.name = "Anna";
  anna.entry = 1;
  anna.beep_phone = "5550001";
  anna.result = "BUSY";
  anna.next_date = t.today();
  anna.next_time = "10:03";
  JournalRow bert = anna;
  bert.name = "Bert";
  bert.beep_phone = "5550002";
  // Bert's plan is closed by a later row with retry 1 and no next time, so only Anna's is still
  // open. The rows must be appended in this order, the answer after its plan.
  JournalRow bert_retry = bert;
  bert_retry.result = "DIALED";
  bert_retry.retry = 1;
  bert_retry.next_date = {};
  bert_retry.next_time = {};
  for (const JournalRow& r : {anna, bert, bert_retry}) ASSERT_EQ(append_journal_row(t.ctx, r), "");
}

TEST_F(Retries, ARetryClaimedByAnotherStationsServiceIsNeitherDialedNorDroppedHere) {
  make_table({"Anna", "Bert"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  killed_service_rows(*this);
  // The service that planned it still runs on another station, and claims it.
  ClaimsTable other(ctx.dir, f.clock, {"desk2/pts/4", 200});
  other.open(today());
  // The key repeats the name, pager number, entry and planned moment of Anna's BUSY row, since it
  // is that plan the other station claims. The claims table stays open until the test ends, so the
  // claim stands through the run.
  ClaimKey key{ClaimKey::Kind::Retry, "Anna", "5550001", 1, today(), "10:03"};
  key.retried = 'E';
  ASSERT_EQ(other.claim_retry(key), Claim::Mine);
  modem_answers({kNone});
  run_for(6 * 60'000);
  EXPECT_TRUE(dials().empty()) << f.dump();
  // The run goes past 10:03 and then ends, yet no fourth row appears: a plan claimed elsewhere is
  // neither this service's to dial nor its to drop.
  EXPECT_EQ(results(), (std::vector<std::string>{"BUSY 0", "BUSY 0", "DIALED 1"}));
}

TEST_F(Retries, AKeyDropsAKilledServicesRetryThatNoOneClaimed) {
  make_table({"Anna", "Bert"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  killed_service_rows(*this);
  // Ends at 10:01, before the planned 10:03. The one row added is for Anna; Bert's plan already
  // has its answer.
  run_for(60'000);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(results(), (std::vector<std::string>{"BUSY 0", "BUSY 0", "DIALED 1", "DROPPED 1"}));
}

TEST_F(Retries, AKilledServicesPlanIsTakenUpByTheNextService) {
  make_table({"Anna", "Bert"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  set("Anna", {{"SENDPHONE1", Value::text("5557777")}});  // paged and disarmed before
  killed_service_rows(*this);
  modem_answers({kNone});
  const std::int64_t start = now_ms();  // 10:00
  run_for(6 * 60'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u) << f.dump();
  EXPECT_EQ(sent[0].data, "ATDT5550001,,       5557777#\r\r");
  // Anna's entry is not armed, so the dial can only come from the journal's plan, and 10:03 is
  // three minutes after the start.
  EXPECT_GE(sent[0].at_ms, start + 3 * 60'000) << "at its planned minute";
  EXPECT_LT(sent[0].at_ms, start + 4 * 60'000);
  const auto rows = journal();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rtrim(rows[3].result), "DIALED");
  // The count goes on from the killed service's row, which was retry 0.
  EXPECT_EQ(rows[3].retry, 1);
  EXPECT_EQ(rtrim(rows[3].name), "Anna");
  EXPECT_EQ(field("Anna", "DIALED1").num(), 0);
}

}  // namespace
}  // namespace zp
