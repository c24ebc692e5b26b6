// The dial routines with the modem's answers off and on, on the fake port
// and the virtual clock: what is sent and when, what stands on the screen
// while the line is hung up, what the call came to, and the retry it plans.
#include <gtest/gtest.h>

#include <functional>

#include "modem/command_layer.h"
#include "modem/dial_call.h"
#include "modem/manual_dial.h"
#include "modem/pager_call.h"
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
  EXPECT_EQ(ctx.last_dial.result, "DIALED");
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

}  // namespace
}  // namespace zp
