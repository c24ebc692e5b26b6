/*
 * Runs the modem commands and dialing calls against a recorded serial port, and checks the bytes
 * sent, the screen rows and the time taken. The fixture supplies the context, the port, the screen
 * and the keys. Tests set up the station's settings or the port first, make one call, and then
 * read serial.sent or serial.sends(). Waits are measured on the fixture's clock through now_ms(),
 * so the sums of milliseconds can be compared exactly. Changing a wait in the commands therefore
 * changes the totals expected here.
 */
#include <gtest/gtest.h>

#include "modem/command_layer.h"
#include "modem/pager_call.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

struct ModemFixture : ::testing::Test, test::StationFixture {};

TEST_F(ModemFixture, SettingCommandWithOpenFlagOpensSetsUpAndSendsTwoCarriageReturns) {
  EXPECT_TRUE(NPAGESET(ctx, "+++~~~ATM1L2\r", 1));
  // The text already ends in one carriage return and the send adds the other. Other commands are
  // expected with the same double ending throughout these tests.
  EXPECT_EQ(serial.sent[1], "+++~~~ATM1L2\r\r");
  EXPECT_EQ(serial.line.baud, 1200);
  EXPECT_EQ(serial.line.parity, 'N');
  EXPECT_EQ(serial.line.data_bits, 8);
  EXPECT_EQ(serial.line.stop_bits, 1);
  auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].at_ms, 600) << "300 ms, flush, 300 ms before the send";
  EXPECT_EQ(now_ms(), 1300) << "700 ms after the send";
}

TEST_F(ModemFixture, ClosedPortCountsEveryCharacterUnsent) {
  // With no port present the open fails, and so do the later calls with 0, which do not open it
  // themselves. The result is false in all three cases and no byte is recorded.
  serial.ports_present.clear();
  EXPECT_FALSE(NPAGESET(ctx, "+++~~~ATE1\r", 1));
  EXPECT_FALSE(NPAGESET(ctx, "+++~~~ATM1L2\r", 0));
  EXPECT_FALSE(NPAGESET(ctx, "+++~~~ATS11:=80\r", 0));
  EXPECT_TRUE(serial.sent[1].empty());
}

TEST_F(ModemFixture, HangUpReopensThePortAndTakesAboutFourSeconds) {
  EXPECT_TRUE(HANGUP(ctx));
  EXPECT_EQ(serial.sent[1], "~~~+++~~~ATH0\r\r");
  EXPECT_EQ(now_ms(), 4000);
  auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].at_ms, 2300) << "1 s, then 0.3 s and 1 s inside the reopen";
}

TEST_F(ModemFixture, ControlCharactersInSettingsNeverReachTheModem) {
  // The carriage return in the middle and the 7F are dropped and the trailing blanks cut, so the
  // setting goes out as one command line. The two carriage returns at its end are those the send
  // puts there.
  ctx.st.mo.MODHANG = "ATH0\rATDT911\x7f   ";
  HANGUP(ctx);
  EXPECT_EQ(serial.sent[1], "ATH0ATDT911\r\r");
}

TEST_F(ModemFixture, PortOutsideTheRangeFailsToOpen) {
  // A port outside the range is not replaced by another: modem_port gives 0 and the dial reports
  // false.
  ctx.st.mo.MOPORT = 12;
  EXPECT_FALSE(NPAGEDIAL(ctx, "ATDT1\r"));
  EXPECT_EQ(modem_port(ctx), 0);
}

TEST_F(ModemFixture, CheckModemTellsWhenNoDeviceAnswers) {
  ctx.st.mo.MOPORT = 3;
  // The failure message waits for a key, so one is pushed beforehand. The check that no key is
  // left proves that the wait took it.
  f.keys.push('x');
  EXPECT_FALSE(CHKMODEM(ctx));
  EXPECT_EQ(f.text(2, 0, 46), "The device connected to COM3 FAILS to respond.");
  EXPECT_EQ(f.text(3, 0, 39), "Verify COM port is correct or not busy.");
  EXPECT_TRUE(f.keys.empty());

  // With these line states on the same port the check passes at once, and no key is needed.
  serial.lines[3] = ModemLines{true, true, false, false};
  EXPECT_TRUE(CHKMODEM(ctx));
}

// A port that another station holds, or that this user may not open, says
// why on row 2 in place of the device that does not respond; nothing is
// sent to it.
TEST_F(ModemFixture, CheckModemNamesWhyThePortWasRefused) {
  for (const std::string refusal :
       {"COM1 is in use by process 4321", "Permission denied: add your user to the dialout group"}) {
    serial.refusals[1] = refusal;
    f.keys.push('x');
    EXPECT_FALSE(CHKMODEM(ctx)) << refusal;
    EXPECT_EQ(rtrim(f.text(2, 0, 80)), refusal);
    EXPECT_EQ(f.text(3, 0, 39), "Verify COM port is correct or not busy.");
    EXPECT_EQ(port_refusal(ctx), refusal);
    EXPECT_FALSE(NPAGEDIAL(ctx, "ATDT5551212\r"));
  }
  EXPECT_TRUE(serial.sent[1].empty());
}

TEST_F(ModemFixture, AnUnattendedCheckModemGoesOnAfterItsWait) {
  ctx.st.mo.MOPORT = 3;
  // The second argument is a wait in seconds. No key is pushed here, so the call must come back by
  // itself, after 30,000 ms and before 30,100.
  EXPECT_FALSE(CHKMODEM(ctx, 30));
  EXPECT_EQ(f.text(2, 0, 46), "The device connected to COM3 FAILS to respond.");
  EXPECT_GE(now_ms(), 30'000);
  EXPECT_LT(now_ms(), 30'100);
}

// The limit counts the characters before "#", which is added after the cut. In the third case
// "ATDT", 7 digits and 9 commas make 20, so 17 of the 20 return digits fit into 37. Number and
// return number lose their trailing blanks while the delay keeps its own, and control characters
// are dropped from the middle.
TEST(DialCommand, CutAtTheLimitBeforeTheHash) {
  struct Case {
    const char *number, *delay, *ret;
    std::size_t limit;
    const char* expected;
  } cases[] = {
      {"5551212   ", ",,,      ", "5557777   ", 37, "ATDT5551212,,,      5557777#\r"},
      {"5551212", ",,,", "5557777", 37, "ATDT5551212,,,5557777#\r"},
      {"5551234", ",,,,,,,,,", "12345678901234567890", 37, "ATDT5551234,,,,,,,,,12345678901234567#\r"},
      {"", ",,", "5557777", 37, "ATDT,,5557777#\r"},
      {"555\r1212", "@", "1\n2", 39, "ATDT5551212@12#\r"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dial_command(c.number, c.delay, c.ret, c.limit), c.expected) << c.number;
}

TEST_F(ModemFixture, DialWaitsTwoSecondsPerDelayCharacterAndClearsTheStatusRows) {
  // The delay field is nine characters wide, three commas and six blanks. The blanks count as
  // well, and nine times two seconds give the 18 s in the sum below.
  PagerLine rec{"5551212", ",,,      ", ""};
  EXPECT_TRUE(DIAL(ctx, rec, "DATE & TIME"));
  auto sends = serial.sends();
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[0].data, "ATDT5551212,,,      DATE & TIME#\r\r") << "DIAL sends the letters";
  EXPECT_EQ(sends[1].data, "~~~+++~~~ATH0\r\r");
  // 2.0 s in NPAGEDIAL, 18 s delay, 0.7 s, 4 s hang-up, 1.5 s.
  EXPECT_EQ(now_ms(), 2000 + 18000 + 700 + 4000 + 1500);
  EXPECT_EQ(f.text(23, 0, 80), std::string(80, ' '));
  EXPECT_EQ(f.console.row(), 23);
}

TEST_F(ModemFixture, MultDialSendsDateAndTimeAndBlanksItsStatus) {
  PagerLine rec{"5551212", ",,,,,,,,,", ""};
  MULT_DIAL(ctx, rec, "DATE & TIME");
  auto sends = serial.sends();
  ASSERT_GE(sends.size(), 1u);
  // MULT_DIAL turns "DATE & TIME" into digits from the clock, December 22 at 10:00, where DIAL
  // above sends the words as they are.
  EXPECT_EQ(sends[0].data, "ATDT5551212,,,,,,,,,12*22*10*00#\r\r");
  EXPECT_EQ(now_ms(), 2000 + 18000 + 4000 + 1000);
  EXPECT_EQ(f.text(23, 1, 16), std::string(16, ' '));
}

TEST_F(ModemFixture, RecordWithoutPagerNumberIsNotDialed) {
  PagerLine rec{"      ", ",,,,,,,,,", ""};
  MULT_DIAL(ctx, rec, "5557777");
  auto sends = serial.sends();
  // The call skips the dial command but still hangs up, so one send is recorded. BATCHDIAL treats
  // the same record differently, as the last test shows.
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].data, "~~~+++~~~ATH0\r\r") << "only the hang-up";
  EXPECT_EQ(f.text(23, 40, 23), "No pager number to dial");
}

TEST_F(ModemFixture, MultDialTellsWhetherTheCommandReachedThePort) {
  struct Case {
    const char* number;
    bool port_present;
    bool sent;
  } cases[] = {{"5551212", true, true}, {"      ", true, false}, {"5551212", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + (c.port_present ? " present" : " absent"));
    // The port is set anew for each case, so the absent port of one case does not carry over into
    // the next run of the loop.
    serial.ports_present = c.port_present ? std::set<int>{1} : std::set<int>{};
    EXPECT_EQ(MULT_DIAL(ctx, PagerLine{c.number, ",,", ""}, "5557777"), c.sent);
    // send_dial must give the same answer as MULT_DIAL for the same number and port, since both
    // report whether the command went out.
    EXPECT_EQ(send_dial(ctx, c.number, ",,", "5557777", 39), c.sent);
  }
}

TEST_F(ModemFixture, BatchDialClearsItsRowsCutsAt39AndSendsTheGroupNumberAsItStands) {
  // Old text is put on row 24 first, as otherwise a blank row at the end would prove nothing.
  f.rt.con.say(24, 0, "old status");
  // The dialing line is blanked before the call returns, so the frames are kept and the first one
  // is searched for it.
  f.display.keep_frames = true;
  PagerLine rec{"5551212   ", ",,,,,,,,,", "Jane Roe"};
  ctx.st.NUMBERT = Value::text("DATE & TIME 1234567890   ");
  BATCHDIAL(ctx, rec);
  auto sends = serial.sends();
  ASSERT_GE(sends.size(), 1u);
  // "ATDT" + 7 + 9 commas + the first 19 of the group's number: 39, then "#".
  EXPECT_EQ(sends[0].data, "ATDT5551212,,,,,,,,,DATE & TIME 1234567#\r\r");
  EXPECT_EQ(now_ms(), 2000 + 18000 + 4000 + 1000);
  EXPECT_EQ(f.text(23, 1, 16), std::string(16, ' '));
  EXPECT_EQ(f.row(24), std::string(80, ' ')) << "rows 23 and 24 were cleared";
  ASSERT_FALSE(f.display.frames.empty());
  EXPECT_EQ(f.display.frames.front().cells.row_text(23).substr(0, 20), " Dialing: Jane Roe  ");
}

TEST_F(ModemFixture, BatchDialTellsWhetherTheDialCommandReachedThePort) {
  struct Case {
    const char* beep_phone;
    bool port_present;
    bool sent;
  } cases[] = {{"5551212", true, true}, {"5551212", false, false}};
  ctx.st.NUMBERT = Value::text("222");
  for (const auto& c : cases) {
    serial.ports_present = c.port_present ? std::set<int>{1} : std::set<int>{};
    // The clock runs on from case to case, so the time is taken as a difference from here. Two
    // delay characters give 4 s, the hang-up 4 s and the end 1 s, at least 9 s in both cases.
    const std::int64_t start = now_ms();
    EXPECT_EQ(BATCHDIAL(ctx, PagerLine{c.beep_phone, ",,", "Jane Roe"}), c.sent) << c.port_present;
    EXPECT_GE(now_ms() - start, 4000 + 4000 + 1000) << "the waits and the hang-up, sent or not";
  }
}

// A record without a pager number is passed over before the call: no dial
// command, no waits, no hang-up, and the dialing row says why.
TEST_F(ModemFixture, BatchDialPassesOverARecordWithoutAPagerNumber) {
  ctx.st.NUMBERT = Value::text("222");
  const std::int64_t start = now_ms();
  EXPECT_FALSE(BATCHDIAL(ctx, PagerLine{"   ", ",,", "Jane Roe"}));
  // The clock has not moved at all, so the record was turned down before the first wait.
  EXPECT_EQ(now_ms(), start);
  EXPECT_TRUE(serial.sends().empty());
  EXPECT_EQ(f.text(23, 1, 17), "Dialing: Jane Roe");
  EXPECT_EQ(f.text(23, 40, 23), "No pager number to dial");
}

}  // namespace
}  // namespace zp
