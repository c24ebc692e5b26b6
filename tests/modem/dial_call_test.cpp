// The dial routines with the modem's answers off and on, on the fake port
// and the virtual clock: what is sent and when, what stands on the screen
// while the line is hung up, what the call came to, and the retry it plans.
#include <gtest/gtest.h>

#include <functional>

#include "journal/dial_journal.h"
#include "modem/command_layer.h"
#include "modem/dial_call.h"
#include "modem/manual_dial.h"
#include "modem/pager_call.h"
#include "platform/files.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

constexpr const char* kHangUp = "~~~+++~~~ATH0\r\r";
const PagerLine kRecord{"5551212", ",,,,,,,,,", "Jane Roe"};  // an 18 s delay wait

struct DialStation : test::StationFixture {
  // The modem answers every dial with BUSY after `ms`, and the hang-up with OK.
  void busy_after(std::int64_t ms) {
    serial.rules.push_back({"ATDT", "\r\nBUSY\r\n", ms});
    serial.rules.push_back({"~~~+++~~~ATH", "\r\nOK\r\n", 100});
  }
  // Row 22, columns 40-59, as it stands when the hang-up command goes.
  std::string note_at_hang_up;
  void watch_hang_up() {
    serial.on_send = [this] { note_at_hang_up = f.text(22, 40, 20); };
  }
  std::int64_t at(std::size_t send) { return serial.sends().at(send).at_ms; }
  // The journal's rows, oldest first.
  std::vector<JournalRow> journal() {
    JournalReader reader(&f.clock);
    std::vector<JournalRow> rows;
    if (!reader.open(dir.path()).ok()) return rows;
    for (std::uint32_t n = 1; n <= reader.count(); ++n) {
      JournalRow row;
      EXPECT_TRUE(reader.read(n, row).ok());
      rows.push_back(row);
    }
    return rows;
  }
};

struct DialFixture : ::testing::Test, DialStation {};

struct Routine {
  const char* name;
  std::function<void(Context&)> dial;
  bool shows_note;  // the routine's screen shows "Modem: ..." at 22,40
};

const std::vector<Routine>& routines() {
  static const std::vector<Routine> r = {
      {"DIAL", [](Context& ctx) { DIAL(ctx, kRecord, "5557777"); }, true},
      {"MULT_DIAL of the service",
       [](Context& ctx) {
         DialAs as(ctx, DialTag{"ENTRY", "Jane Roe", 1, "", 0, true});
         MULT_DIAL(ctx, kRecord, "5557777");
       },
       false},
      {"BATCHDIAL",
       [](Context& ctx) {
         ctx.st.NUMBERT = Value::text("5557777");
         BATCHDIAL(ctx, kRecord);
       },
       true},
      {"MANDIAL", [](Context& ctx) { MANDIAL(ctx, "5551212", ",,,,,,,,,", "5557777"); }, true},
  };
  return r;
}

// With answers on, a BUSY that comes 3 s after the dial ends the wait: the
// hang-up follows after the steps that lead to it (HANGUP's 1 s and the
// reopen's 1.3 s, after DIAL's own 0.7 s), "Modem: BUSY" stands while the line is hung up,
// and the call's outcome holds the answer.
TEST_F(DialFixture, ABusyAnswerEndsTheWaitAndIsShownWhileTheLineIsHungUp) {
  for (const Routine& r : routines()) {
    SCOPED_TRACE(r.name);
    DialStation fx;
    fx.ctx.st.mo.MOANSWERS = 1;
    fx.busy_after(3000);
    fx.watch_hang_up();
    r.dial(fx.ctx);
    const auto sends = fx.serial.sends();
    ASSERT_EQ(sends.size(), 2u);
    // DIAL alone has 0.7 s of its own before the hang-up.
    const bool dial = std::string(r.name) == "DIAL";
    EXPECT_EQ(sends[1].at_ms - sends[0].at_ms, 3000 + (dial ? 700 : 0) + 2300);
    EXPECT_EQ(fx.note_at_hang_up,
              r.shows_note ? "Modem: BUSY         " : std::string(20, ' '));
    EXPECT_TRUE(fx.ctx.last_dial.sent);
    EXPECT_EQ(fx.ctx.last_dial.result, "BUSY");
    EXPECT_EQ(fx.ctx.last_dial.answer, "|BUSY|");
  }
}

// With answers off the same chattering modem changes nothing: the events on
// the port, their times and the screen are those of a modem that is silent.
TEST_F(DialFixture, WithAnswersOffTheModemsAnswersChangeNothing) {
  for (const Routine& r : routines()) {
    SCOPED_TRACE(r.name);
    DialStation silent, busy;
    busy.busy_after(3000);
    for (DialStation* fx : {&silent, &busy}) {
      fx->f.keys.push_after_ms(10000, 'x');  // MANDIAL's key
      r.dial(fx->ctx);
    }
    ASSERT_EQ(busy.serial.events.size(), silent.serial.events.size());
    for (std::size_t i = 0; i < busy.serial.events.size(); ++i) {
      EXPECT_EQ(busy.serial.events[i].what, silent.serial.events[i].what) << i;
      EXPECT_EQ(busy.serial.events[i].data, silent.serial.events[i].data) << i;
      EXPECT_EQ(busy.serial.events[i].at_ms, silent.serial.events[i].at_ms) << i;
    }
    EXPECT_EQ(busy.f.console.cells().cell, silent.f.console.cells().cell);
    EXPECT_EQ(busy.ctx.last_dial.result, "SENT");
    EXPECT_EQ(busy.ctx.last_dial.answer, "");
  }
}

TEST_F(DialFixture, TheDelayWaitReadsToItsEndWhenNoFinalCodeComes) {
  ctx.st.mo.MOANSWERS = 1;
  serial.echo = true;
  DIAL(ctx, kRecord, "5557777");
  EXPECT_EQ(at(1) - at(0), 700 + 18000 + 700 + 2300);
  EXPECT_EQ(ctx.last_dial.result, "DIALED") << "the echo came back";
  EXPECT_EQ(ctx.last_dial.answer, "ATDT5551212,,,,,,,,,5557777#||");
  EXPECT_EQ(f.text(22, 40, 20), std::string(20, ' ')) << "cleared with the status rows";
}

TEST_F(DialFixture, ASilentModemIsNoModemAndADeadPortIsNotSent) {
  ctx.st.mo.MOANSWERS = 1;
  DIAL(ctx, kRecord, "5557777");
  EXPECT_EQ(ctx.last_dial.result, "NO MODEM");
  EXPECT_EQ(at(1) - at(0), 700 + 18000 + 700 + 2300) << "the wait lasts";

  serial.ports_present.clear();
  const std::int64_t start = now_ms();
  DIAL(ctx, kRecord, "5557777");
  // The reopens fail, so neither send has its 0.7 s.
  EXPECT_EQ(now_ms() - start, 1300 + 18000 + 700 + 3300 + 1500) << "a closed port: the same waits";
  EXPECT_FALSE(ctx.last_dial.sent);
  EXPECT_EQ(ctx.last_dial.result, "NOT SENT");
}

// An answer that comes within NPAGEDIAL's 700 ms (the modem refuses the
// command) leaves no wait at all; the note stands before the hang-up.
TEST_F(DialFixture, AnAnswerInTheSendsOwnWaitLeavesNoDelayWait) {
  ctx.st.mo.MOANSWERS = 1;
  serial.rules.push_back({"ATDT", "\r\nERROR\r\n", 200});
  watch_hang_up();
  BATCHDIAL(ctx, kRecord);
  EXPECT_EQ(at(1) - at(0), 700 + 2300) << "BATCHDIAL goes from the wait to HANGUP";
  EXPECT_EQ(note_at_hang_up, "Modem: ERROR        ");
  EXPECT_EQ(ctx.last_dial.result, "ERROR");
}

TEST_F(DialFixture, ACodeAfterTheHangUpDoesNotCount) {
  ctx.st.mo.MOANSWERS = 1;
  serial.rules.push_back({"~~~+++~~~ATH", "\r\nNO CARRIER\r\n", 100});
  DIAL(ctx, kRecord, "5557777");
  EXPECT_EQ(ctx.last_dial.result, "DIALED") << "the modem answered the hang-up";
  EXPECT_EQ(ctx.last_dial.answer, "");
}

TEST_F(DialFixture, TheManualCallStillEndsAtAKey) {
  ctx.st.mo.MOANSWERS = 1;
  f.keys.push_after_ms(5000, 'x');
  MANDIAL(ctx, "5551212", ",,", "5557777");
  EXPECT_EQ(at(1) - at(0), 700 + 5000 + 2300);
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(ctx.last_dial.result, "NO MODEM") << "nothing came back";
}

// The retry plan: only a service dial with answers on, only BUSY and NO
// DIALTONE, below MORETRIES (0-5), MORETRYGAP (1-30) minutes after the end.
TEST_F(DialFixture, RetryPlanFollowsTheResultTheTagAndTheSettings) {
  struct Case {
    const char* what;
    bool service;
    double answers, tries, gap;
    int retry;
    const char* result;
    DateTime ended;
    bool planned;
    Date date;
    const char* time;
  };
  const DateTime morning{2026, 12, 22, 10, 30, 45, 0};
  const DateTime late{2026, 12, 31, 23, 59, 10, 0};
  const Date d22 = Date::from_ymd(2026, 12, 22);
  const Case cases[] = {
      {"busy, first try", true, 1, 2, 2, 0, "BUSY", morning, true, d22, "10:32"},
      {"no dial tone, second try", true, 1, 2, 2, 1, "NO DIALTONE", morning, true, d22, "10:32"},
      {"retries used up", true, 1, 2, 2, 2, "BUSY", morning, false, {}, ""},
      {"no retries allowed", true, 1, 0, 2, 0, "BUSY", morning, false, {}, ""},
      {"more than five held to five", true, 1, 9, 2, 5, "BUSY", morning, false, {}, ""},
      {"fifth retry allowed", true, 1, 9, 2, 4, "BUSY", morning, true, d22, "10:32"},
      {"gap held to 30", true, 1, 2, 45, 0, "BUSY", morning, true, d22, "11:00"},
      {"gap at least 1", true, 1, 2, 0, 0, "BUSY", morning, true, d22, "10:31"},
      {"over midnight and the year", true, 1, 2, 2, 0, "BUSY", late, true,
       Date::from_ymd(2027, 1, 1), "00:01"},
      {"not the service", false, 1, 2, 2, 0, "BUSY", morning, false, {}, ""},
      {"answers off", true, 0, 2, 2, 0, "BUSY", morning, false, {}, ""},
      {"no carrier", true, 1, 2, 2, 0, "NO CARRIER", morning, false, {}, ""},
      {"error is never retried", true, 1, 2, 2, 0, "ERROR", morning, false, {}, ""},
      {"dialed", true, 1, 2, 2, 0, "DIALED", morning, false, {}, ""},
  };
  for (const Case& c : cases) {
    ctx.st.mo.MOANSWERS = c.answers;
    ctx.st.mo.MORETRIES = c.tries;
    ctx.st.mo.MORETRYGAP = c.gap;
    DialAs as(ctx, DialTag{"ENTRY", "Jane Roe", 1, "", c.retry, c.service});
    const auto plan = plan_retry(ctx, c.result, c.ended);
    ASSERT_EQ(plan.has_value(), c.planned) << c.what;
    if (!plan) continue;
    EXPECT_EQ(plan->date, c.date) << c.what;
    EXPECT_EQ(plan->time, c.time) << c.what;
  }
}

TEST_F(DialFixture, AServiceDialThatFindsTheLineBusyLeavesItsPlanInTheOutcome) {
  ctx.st.mo.MOANSWERS = 1;
  busy_after(3000);
  DialAs as(ctx, DialTag{"WAKEUP", "Jane Roe", 2, "", 0, true});
  MULT_DIAL(ctx, kRecord, "5557777");
  // The call began at 10:00:00 and ended some 10 s later: two minutes on.
  EXPECT_EQ(ctx.last_dial.result, "BUSY");
  EXPECT_EQ(ctx.last_dial.next_date, Date::from_ymd(2026, 12, 22));
  EXPECT_EQ(ctx.last_dial.next_time, "10:02");
}

// Each routine writes one row, named by the caller's tag, with the number
// and the command as they went to the port.
TEST_F(DialFixture, EachDialWritesOneRowNamedByItsTag) {
  struct Case {
    DialTag tag;
    std::function<void(Context&)> dial;
    const char* dial_cmd;
  };
  const Case cases[] = {
      {{"PAGE", "Jane Roe", 3, "", 0, false},
       [](Context& ctx) { DIAL(ctx, kRecord, "5557777"); }, "ATDT5551212,,,,,,,,,5557777#"},
      {{"TELBUG", "Jane Roe", 2, "call 2 of 5", 0, false},
       [](Context& ctx) { DIAL(ctx, kRecord, "44"); }, "ATDT5551212,,,,,,,,,44#"},
      {{"MANUAL", "", 0, "", 0, false},
       [](Context& ctx) { MANDIAL(ctx, "5551212", ",,,,,,,,,", "5557777"); },
       "ATDT5551212,,,,,,,,,5557777#"},
      {{"WAKEUP", "Jane Roe", 7, "", 0, true},
       [](Context& ctx) { MULT_DIAL(ctx, kRecord, "DATE & TIME"); },
       "ATDT5551212,,,,,,,,,12*22*10*00#"},
      {{"BATCH", "Jane Roe", 4, "Night shift", 0, false},
       [](Context& ctx) {
         ctx.st.NUMBERT = Value::text("888");
         BATCHDIAL(ctx, kRecord);
       },
       "ATDT5551212,,,,,,,,,888#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.kind);
    DialStation fx;
    fx.f.keys.push('x');  // MANDIAL's key
    {
      DialAs as(fx.ctx, c.tag);
      c.dial(fx.ctx);
    }
    const auto rows = fx.journal();
    ASSERT_EQ(rows.size(), 1u);
    const JournalRow& row = rows[0];
    EXPECT_EQ(row.kind, c.tag.kind);
    EXPECT_EQ(row.name, c.tag.name);
    EXPECT_EQ(row.entry, c.tag.entry);
    EXPECT_EQ(row.note, c.tag.note);
    EXPECT_EQ(row.beep_phone, "5551212");
    EXPECT_EQ(row.dial_cmd, c.dial_cmd);
    EXPECT_EQ(row.result, "SENT");
    EXPECT_EQ(row.answer, "");
    EXPECT_EQ(row.dial_time, "10:00:01") << "when the command went to the port, 1.3 s in";
  }
}

TEST_F(DialFixture, RowsCarryTheAnswerTheRetryAndNoRowForAHangUpOrANumberless) {
  ctx.st.mo.MOANSWERS = 1;
  busy_after(3000);
  {
    DialAs as(ctx, DialTag{"ENTRY", "Jane Roe", 1, "", 1, true});
    MULT_DIAL(ctx, kRecord, "5557777");
    MULT_DIAL(ctx, PagerLine{"   ", ",,", "Jane Roe"}, "5557777");
  }
  HANGUP(ctx);
  const auto rows = journal();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].result, "BUSY");
  EXPECT_EQ(rows[0].answer, "|BUSY|");
  EXPECT_EQ(rows[0].retry, 1);
  EXPECT_EQ(rows[0].next_date, Date::from_ymd(2026, 12, 22));
  EXPECT_EQ(rows[0].next_time, "10:02");
  EXPECT_EQ(ctx.last_dial.result, "NOT SENT") << "the numberless call sent nothing";
}

TEST_F(DialFixture, AJournalThatCannotBeWrittenIsNamedAtRow22UntilTheCallEnds) {
  ASSERT_TRUE(make_directory(dir / kJournalTable).ok) << "a journal that cannot be made";
  f.rt.con.say(22, 1, " Calls  Home  Manual  Tel-Bug ");
  const std::string bar = f.text(22, 0, 40);
  std::string during;
  serial.on_send = [&] { during = f.text(22, 1, 39); };
  DIAL(ctx, kRecord, "5557777");
  EXPECT_EQ(during.rfind("Journal not written: ", 0), 0u) << during;
  EXPECT_EQ(f.text(22, 0, 40), bar) << "the row is given back";
  EXPECT_EQ(serial.sends().size(), 2u) << "the call went on";
  EXPECT_EQ(ctx.journal_backlog.size(), 1u);
}

}  // namespace
}  // namespace zp
