// The browse screen's Manual and Tel-Bug commands on a pager table and the
// fake port: the screens they draw, the bytes they send and when.
#include <gtest/gtest.h>

#include <cstdio>

#include "screens/manual_paging.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using namespace key;

// The port is expected to receive this as one send, tildes included, so the tests compare it as a
// single string after each dial command.
constexpr const char* kHangUp = "~~~+++~~~ATH0\r\r";

// ADAMS is the record that can be called: a pager number, a three-comma delay and a return number
// in entry 2 only. BAKER has a nine-comma delay but is given no pager number, which serves the
// case where nothing may be dialed.
struct ManualPaging : test::StoreFixture {
  ManualPaging() {
    make_table({"ADAMS", "BAKER"});
    open();
    set("ADAMS", {{"BEEP_PHONE", "5551212"}, {"PDELAY", ",,,"}, {"SENDPHONE2", "5557777"}});
    set("BAKER", {{"PDELAY", ",,,,,,,,,"}});
  }
  // Makes the record current and writes it under its lock. The constructor therefore ends on
  // BAKER, and a test that depends on a certain record has to call go() itself.
  void set(const std::string& n, const std::vector<std::pair<const char*, const char*>>& fields) {
    go(n);
    ASSERT_TRUE(area().lock_record().ok());
    for (const auto& [field, value] : fields) ASSERT_TRUE(area().put(field, Value::text(value)).ok());
    ASSERT_TRUE(area().unlock().ok());
  }
  // Gives the data of the sends in order, without their times. Tests that measure intervals read
  // serial.sends() directly.
  std::vector<std::string> sent() const {
    std::vector<std::string> r;
    for (const auto& e : serial.sends()) r.push_back(e.data);
    return r;
  }
  // Types a value into a field and confirms it.
  void type(const std::string& text) {
    // The keys are only queued here, so this must be called before the command that reads them. An
    // empty text leaves just the Enter, which accepts the value the field already offers.
    f.keys.push_text(text);
    f.keys.push(kEnter);
  }
};

TEST_F(ManualPaging, ManualScreenOffersTheCurrentPagerNumber) {
  go("ADAMS");
  f.keys.push(kSnapshotKey);
  type("");
  type("");
  f.keys.push(kEnter);  // the delay menu
  EXPECT_TRUE(manual_page(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  EXPECT_EQ(s.at(1, 0).ch, 218);
  EXPECT_EQ(s.at(3, 78).ch, 217);
  EXPECT_EQ(text(s, 2, 33, 13), "MANUAL PAGING");
  EXPECT_EQ(text(s, 5, 1, 75),
            "Manual paging allows you to dial a pager number without having to add it to");
  EXPECT_EQ(text(s, 6, 1, 69), "the database.  Please enter the number of the pager you wish to call:");
  EXPECT_EQ(text(s, 9, 12, 30), "Pager number to call : 5551212");
  EXPECT_EQ(text(s, 10, 12, 44), "Return number to send: " + std::string(21, ' '));
  EXPECT_EQ(cursors[0].row, 9);
  EXPECT_EQ(cursors[0].col, 35);
  EXPECT_EQ(ctx.st.HELPME, 4) << "the delay menu's topic, after the manual screen's 14";
  EXPECT_TRUE(serial.sends().empty()) << "a blank return number dials nothing";
  EXPECT_EQ(f.row(9), std::string(80, ' ')) << "the screen is cleared at the end";
  EXPECT_TRUE(f.rt.set.confirm) << "the mode of start-up, as before the command";
}

TEST_F(ManualPaging, ManualDialsWhatWasTypedWithTheChosenDelay) {
  struct Case {
    // The record made current before the command. An empty pager below keeps the number offered
    // from it.
    const char* on;
    std::string pager, ret;
    // The delay comes from the menu, not from the record: Enter alone gives six commas although
    // ADAMS stores three, A gives "@" and Esc gives two commas. With a 20-digit pager number and
    // nine commas, only 987654 of the return number is sent, which makes 40 characters up to and
    // including "#".
    std::vector<int> delay_keys;
    std::vector<std::string> sent;
  } cases[] = {
      {"ADAMS", "", "5559999", {kEnter}, {"ATDT5551212,,,,,,5559999#\r\r", kHangUp}},
      {"BAKER", "12345678901234567890", "98765432109876543210", {kDown, kDown, kDown, kEnter},
       {"ATDT12345678901234567890,,,,,,,,,987654#\r\r", kHangUp}},
      {"ADAMS", "", "*1", {'A'}, {"ATDT5551212@*1#\r\r", kHangUp}},
      {"ADAMS", "", "1", {kEsc}, {"ATDT5551212,,1#\r\r", kHangUp}},
      {"BAKER", "", "5559999", {kEnter}, {kHangUp}},  // no pager number: not dialed
  };
  for (const Case& c : cases) {
    // The inner parentheses make a std::string first; adding a literal straight to the char
    // pointer would not compile.
    SCOPED_TRACE(c.on + (" " + c.pager) + " " + c.ret);
    go(c.on);
    // The port and the virtual clock are shared by all the cases, so old sends are dropped and
    // times are taken relative to start_ms.
    serial.events.clear();
    const std::int64_t start_ms = now_ms();
    type(c.pager);
    type(c.ret);
    for (int k : c.delay_keys) f.keys.push(k);
    f.keys.push_after_ms(30000, 'x');  // the line is held until this key
    // The prompt has gone from the screen when the command returns, so it can only be found in the
    // kept frames.
    f.display.keep_frames = true;
    EXPECT_TRUE(manual_page(ctx));
    f.display.keep_frames = false;
    EXPECT_TRUE(shown_at(24, 0, "Press a key to hangup" + std::string(59, ' ')))
        << "the prompt stands alone on its row";
    // Without this, the prompt of one case would still be among the frames and satisfy the check
    // of the next.
    f.display.frames.clear();
    EXPECT_EQ(sent(), c.sent);
    const auto sends = serial.sends();
    EXPECT_GE(sends.back().at_ms - start_ms, 30000) << "hung up only after the key";
    EXPECT_TRUE(f.keys.empty());
  }
}

// The repeated page, run on the fake port with a given entry and number of
// calls; Esc arrives `esc_after_ms` after the answer to "Continue?" when
// it is not negative.
struct TelBug : ManualPaging {
  // Entry should be 2 for a return number to be sent, as ADAMS has no other. All keys are queued
  // beforehand, and the check for an empty queue shows that the command took each of them, a
  // delayed Esc included.
  void run(int entry, int times, std::int64_t esc_after_ms = -1) {
    go("ADAMS");
    type(std::to_string(entry));
    type(std::to_string(times));
    f.keys.push(kEnter);  // " Yes "
    if (esc_after_ms >= 0) f.keys.push_after_ms(esc_after_ms, kEsc);
    EXPECT_TRUE(tel_bug(ctx));
    EXPECT_TRUE(f.keys.empty());
    EXPECT_TRUE(f.rt.con.cursor_visible());
  }
  // The time of day "HH:MM:SS" that many milliseconds after the test's start.
  static std::string clock_at(std::int64_t start_seconds, std::int64_t ms) {
    // The remainder carries the time past midnight: 86310 s (23:58:30) plus 123000 ms is 86433 s,
    // which becomes 33 s, or 00:00:33.
    const std::int64_t s = (start_seconds + ms / 1000) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return buf;
  }
  // Moves the virtual clock on to a later time of day, to the second.
  void advance_to(std::int64_t seconds_of_day) {
    // The clock only moves forward within the day, so cases using this must be listed in rising
    // order. The hundredths already run are taken off to land on a whole second, as clock_at()
    // expects: from 10:00:00.25 to 10:05:00 it advances 299750 ms.
    const DateTime t = f.rt.now();
    const std::int64_t now_s = t.hour * 3600 + t.minute * 60 + t.second;
    ASSERT_GE(seconds_of_day, now_s);
    f.clock.advance_ms((seconds_of_day - now_s) * 1000 - t.hundredths * 10);
  }
  // DIAL ends 3.2 s after its hang-up is sent (0.7 s, 1 s, 1.5 s) and sends
  // its dial command 1.3 s after it starts.
  static constexpr std::int64_t kAfterHangUpMs = 3200, kBeforeDialMs = 1300;
};

TEST_F(TelBug, AsksForTheEntryAndTheNumberOfCalls) {
  go("ADAMS");
  f.keys.push(kSnapshotKey);
  type("2");
  f.keys.push(kSnapshotKey);
  type("");
  f.keys.push('N');
  EXPECT_TRUE(tel_bug(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 24, 0, 42), " Send which return number entry? (1-9) : 1");
  EXPECT_EQ(cursors[0].col, 41);
  EXPECT_EQ(text(snapshots[1], 24, 0, 56),
            " How many times would you like to page this person?    5");
  EXPECT_EQ(ctx.st.PAGE4ME, 2) << "kept for the next command";
  EXPECT_TRUE(serial.sends().empty()) << "No to \"Continue?\" calls nobody";
  EXPECT_TRUE(f.rt.set.confirm) << "the mode of start-up, as before the command";
}

TEST_F(TelBug, RefusesNoughtForEitherNumber) {
  go("ADAMS");
  // Enter on 0 leaves the same question up, which the snapshot shows. Backspace then removes the 0
  // so that the valid digit can take its place.
  f.keys.push({'0', kEnter, kSnapshotKey, kBackspace, '2', kEnter});
  f.keys.push({'0', kEnter, kSnapshotKey, kBackspace, '1', kEnter, kEnter});
  EXPECT_TRUE(tel_bug(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 24, 1, 39), "Send which return number entry? (1-9) :");
  EXPECT_EQ(text(snapshots[1], 24, 1, 50), "How many times would you like to page this person?");
  // Unlike the manual command, this one sends the record's own delay, here three commas followed
  // by six blanks before the return number.
  EXPECT_EQ(sent(), (std::vector<std::string>{"ATDT5551212,,,      5557777#\r\r", kHangUp}));
}

TEST_F(TelBug, OneCallIsMadeAndTheCommandReturnsAtOnce) {
  run(2, 1);
  EXPECT_EQ(sent(), (std::vector<std::string>{"ATDT5551212,,,      5557777#\r\r", kHangUp}));
  // No key is left after the answer to "Continue?", so waiting for the next call would have polled
  // an empty keyboard.
  EXPECT_EQ(f.keys.empty_polls, 0) << "no wait after the last call";
}

TEST_F(TelBug, ThreeCallsEachAboutTwoMinutesAndASecondAfterTheLastEnded) {
  run(2, 3);
  const auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 6u);
  for (std::size_t call = 0; call < 3; ++call) {
    EXPECT_EQ(sends[2 * call].data, "ATDT5551212,,,      5557777#\r\r");
    EXPECT_EQ(sends[2 * call + 1].data, kHangUp);
  }
  for (std::size_t call = 1; call < 3; ++call) {
    const std::int64_t ended = sends[2 * call - 1].at_ms + kAfterHangUpMs;
    const std::int64_t began = sends[2 * call].at_ms - kBeforeDialMs;
    EXPECT_GT(began - ended, 120000) << call;
    EXPECT_LE(began - ended, 121000) << call;
  }
  // The waits sleep from second to second (about 121 looks each), not 10 ms polls.
  EXPECT_LE(f.keys.empty_polls, 2 * 123);
}

TEST_F(TelBug, EscBetweenCallsEndsTheRepeatAndRowTwentyFourShowsWhereItStood) {
  struct Case {
    std::int64_t start_seconds;  // time of day when the command starts
    const char* next_call;       // the beginning of the next call's time on row 24
  } cases[] = {
      {10 * 3600 + 5 * 60, "10:07"},
      {23 * 3600 + 58 * 60 + 30, "00:00"},  // past midnight: the next day's hour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_seconds);
    advance_to(c.start_seconds);
    serial.events.clear();
    const std::int64_t start_ms = now_ms();
    // The call is over in well under 60 s, so Esc arrives during the two-minute wait and the other
    // four calls are not made.
    run(2, 5, 60000);
    const auto sends = serial.sends();
    ASSERT_EQ(sends.size(), 2u) << "one call, then Esc";
    const std::int64_t ended = sends[1].at_ms + kAfterHangUpMs - start_ms;
    const std::string next = clock_at(c.start_seconds, ended + 120000);
    // The expected time comes from the test's own clock_at(), so the hour and minute are also
    // checked against a fixed value.
    EXPECT_EQ(next.substr(0, 5), c.next_call);
    EXPECT_EQ(f.text(24, 25, 22), "Next Dial at: " + next);
    EXPECT_EQ(f.text(24, 1, 22), "Current time: " + clock_at(c.start_seconds, now_ms() - start_ms));
    EXPECT_EQ(f.text(24, 50, 18), "Dial number 1 of 5");
  }
}

TEST_F(TelBug, RepeatAcrossMidnightGoesOnCalling) {
  // The wait begins before midnight and ends after it, so the time of day drops back to zero on
  // the way. That must neither shorten nor lengthen the gap.
  advance_to(23 * 3600 + 58 * 60 + 30);
  run(2, 2);
  const auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 4u);
  const std::int64_t ended = sends[1].at_ms + kAfterHangUpMs;
  const std::int64_t began = sends[2].at_ms - kBeforeDialMs;
  EXPECT_GT(began - ended, 120000);
  EXPECT_LE(began - ended, 121000);
}

TEST_F(TelBug, WithoutARecordNothingIsAskedOrDialed) {
  area().go_bottom();
  area().skip(1);  // the end of the table
  // The snapshot is taken while the message is up, and the x is the key that lets the command
  // return.
  f.keys.push({kSnapshotKey, 'x'});
  EXPECT_TRUE(tel_bug(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 24, 0, 18), "No record selected");
  EXPECT_TRUE(serial.sends().empty());
  EXPECT_TRUE(f.keys.empty());
}

}  // namespace
}  // namespace zp
