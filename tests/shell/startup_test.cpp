/*
 * Drives the modem initialisation, the one-shot page, the swap of a delivered file and the exit
 * screen through the members of the station fixture. A case prepares the fake port, the settings
 * file or the directory, calls the routine, then reads back the bytes sent, their times, the
 * screen rows and the files. The one-shot page and the exit screen leave by throwing ProgramEnd,
 * so their cases catch it first. One-shot cases that should reach the port must save the modem
 * settings beforehand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "modem/settings_file.h"
#include "platform/files.h"
#include "shell/program_end.h"
#include "shell/startup.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

struct StartupTest : ::testing::Test, test::StationFixture {
  // The one-shot page to its end: the status it ends the program with.
  int one_shot_status(const std::string& number, const std::string& delay, const std::string& ret) {
    // The page reports its result only through the exception, so the status is taken from the
    // caught object. Another kind of exception passes through and fails the test in the framework.
    try {
      one_shot_page(ctx, number, delay, ret);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    // Reached only if the page returns normally. The -1 matches neither status the cases expect (0
    // or 1), so the caller's comparison fails as well.
    ADD_FAILURE() << "the one-shot page did not end the program";
    return -1;
  }
};

TEST_F(StartupTest, ModemInitialisationSendsTheFourSettingsWithTheirPauses) {
  modem_initialisation(ctx);
  auto sends = serial.sends();
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(sends.size(), 4u);
  EXPECT_EQ(sends[0].data, "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r");
  EXPECT_EQ(sends[1].data, "+++~~~ATM1L2\r\r");
  EXPECT_EQ(sends[2].data, "+++~~~ATS11:=80\r\r");
  EXPECT_EQ(sends[3].data, "+++~~~ATS7:=5\r\r");
  // Each command: 600 ms before, 700 ms after, then 500 ms.
  EXPECT_EQ(sends[0].at_ms, 600);
  // One command takes 600 + 700 + 500 = 1800 ms, so the second goes out at 2400 ms and the fourth
  // at 6000 ms.
  EXPECT_EQ(sends[1].at_ms, 1800 + 600);
  EXPECT_EQ(sends[3].at_ms, 3 * 1800 + 600);
  EXPECT_FALSE(serial.is_open(1)) << "the port is closed after the fourth command";
  const std::string banner = "Zulmark Zulpage - Automated Numeric Paging - (c) 1994 Zulmark Software";
  EXPECT_EQ(f.text(1, 0, banner.size() + 2), " " + banner + " ");
  EXPECT_EQ(f.text(4, 1, 50), "Program is initializing the modem located at COM:1");
  EXPECT_EQ(f.text(12, 1, 17), "Setting up modem:");
  // The five cells where a failed setting shows "Error" stay blank here; the next test reads the
  // same column.
  EXPECT_EQ(f.text(12, 40, 5), "     ");
}

TEST_F(StartupTest, ModemInitialisationMarksEveryRowWhenThePortCannotOpen) {
  serial.ports_present.clear();
  modem_initialisation(ctx);
  // Four rows, 12 to 15, one for each setting: a failure on the first does not keep the others
  // from being tried and marked.
  for (int row = 12; row <= 15; ++row) EXPECT_EQ(f.text(row, 40, 5), "Error") << row;
}

TEST_F(StartupTest, OneShotPageDialsWithEchoAndWaitsForTheDelay) {
  ASSERT_TRUE(save_modem_settings(ctx));
  // Changed in memory after the save, so that a send on port 1 can only come from reading the file
  // back.
  ctx.st.mo.MOPORT = 3;  // the file says 1
  EXPECT_EQ(one_shot_status("5551234", "20", "5556789"), 0);
  auto sends = serial.sends();
  // The three sends are the set-up, the dial and the hang-up, in that order.
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[0].port, 1) << "the settings file was restored";
  EXPECT_EQ(sends[1].data, "ECHO ATDT5551234,,,,5556789#,H0\r\r");
  EXPECT_EQ(sends[2].data, "~~~+++~~~ATH0\r\r");
  // After the dial: 0.7 s, then 19 x (20 + 3) ticks, then the hang-up's first second.
  const std::int64_t wait_ms = sends[2].at_ms - sends[1].at_ms;
  // 19 x 23 is 437 ticks, and at 18.2 ticks a second that makes 24011 ms. The whole wait is 27011
  // ms.
  EXPECT_EQ(wait_ms, 700 + 24011 + 1000 + 1300);
  EXPECT_EQ(f.text(7, 1, 6), "Hangup");
}

TEST_F(StartupTest, OneShotPageNamesAPortAnotherStationHolds) {
  ASSERT_TRUE(save_modem_settings(ctx));
  serial.refusals[1] = "COM1 is in use by process 4321";
  EXPECT_EQ(one_shot_status("5551234", "4", "1"), 1);
  EXPECT_TRUE(serial.sent[1].empty());
  // The set-up and the dial each fail, each with the reason under it.
  for (int row : {2, 4}) {
    EXPECT_EQ(f.text(row, 0, 13), "Error dialing") << row;
    EXPECT_EQ(f.text(row + 1, 0, 30), "COM1 is in use by process 4321") << row;
  }
}

TEST_F(StartupTest, OneShotPageWithoutSettingsSendsNothingAndFails) {
  // No settings were saved, so the page has nothing to restore: it must stop before the port is
  // touched and end with status 1.
  EXPECT_EQ(one_shot_status("5551234", "4", "1"), 1);
  EXPECT_TRUE(serial.sends().empty());
  EXPECT_EQ(f.text(1, 0, 45), "Error encountered!, please re-start ZULPAGER.");
}

// The status tells a script whether the dial command reached the port; the
// modem's set-up command before it does not decide it.
TEST_F(StartupTest, OneShotPageSucceedsOnlyWhenTheDialReachedThePort) {
  // Each case sets the fake port up through its function, then names the status and whether "Error
  // dialing" may show. The two differ in the last case: the lost set-up is shown, yet the status
  // is 0.
  struct Case {
    const char* what;
    std::function<void(test::FakeSerial&)> port;
    int status;
    bool error_shown;
  } cases[] = {
      {"the port takes every command", [](test::FakeSerial&) {}, 0, false},
      {"no device behind the port", [](test::FakeSerial& s) { s.ports_present.clear(); }, 1, true},
      {"the port takes no command", [](test::FakeSerial& s) { s.unsent_per_send = 1; }, 1, true},
      {"only the set-up command is lost",
       [](test::FakeSerial& s) {
         s.unsent_per_send = 1;
         // Keeps sends failing while none is on record and lets them through afterwards, so the
         // set-up is lost and the dial arrives. The reference stays valid because it names the
         // fixture's own port, which outlives the loop.
         s.on_send = [&s] { s.unsent_per_send = s.sends().size() == 0 ? 1 : 0; };
       },
       0, true},
  };
  ASSERT_TRUE(save_modem_settings(ctx));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fake port, so what an earlier one changed is put back before the next
    // applies its own change. The hook of the last case also needs an empty record to start from.
    serial.ports_present = {1};
    serial.unsent_per_send = 0;
    serial.on_send = nullptr;
    serial.events.clear();
    c.port(serial);
    EXPECT_EQ(one_shot_status("5551234", "4", "1"), c.status);
    EXPECT_EQ(f.dump().find("Error dialing") != std::string::npos, c.error_shown) << f.dump();
  }
}

TEST_F(StartupTest, OneShotDelayIsReadLikeValAndHeldToTheTable) {
  ASSERT_TRUE(save_modem_settings(ctx));
  // "X" holds no digits and reads as 0, so no comma stands between the number and the return
  // number. The carriage return after "1" is dropped too.
  EXPECT_THROW(one_shot_page(ctx, "5551234", "X", "1\r"), ProgramEnd);
  ASSERT_GE(serial.sends().size(), 2u);
  EXPECT_EQ(serial.sends()[1].data, "ECHO ATDT5551234,1#,H0\r\r");
  const std::int64_t start = now_ms();
  EXPECT_THROW(one_shot_page(ctx, "1", "1e9", "2"), ProgramEnd);
  // Read in full, "1e9" would be a wait of a thousand million seconds. The bound leaves 21 s above
  // the 99 for the page's other pauses.
  EXPECT_LT(now_ms() - start, 120000) << "the wait is bounded to 99 seconds";
}

TEST_F(StartupTest, DeliveredHelpReplacesTheOldOnlyWhenCopied) {
  dir.write("HM.DAT", "old");
  dir.write("PAGEHELP.ASC", "new help");
  EXPECT_TRUE(swap_delivered_file(dir.path(), "PAGEHELP.ASC", "HM.DAT"));
  EXPECT_EQ(dir.read("HM.DAT"), "new help");
  EXPECT_FALSE(file_exists(dir / "PAGEHELP.ASC"));
  // No MEMORY.ASC was written to the directory, so there is nothing to swap and the answer is
  // false.
  EXPECT_FALSE(swap_delivered_file(dir.path(), "MEMORY.ASC", "MEMORY.TXT"));
}

TEST_F(StartupTest, ExitScreenEndsTheProgram) {
  ctx.st.VIDEO = 3;
  // The screen is drawn before the throw, which is why its rows can still be read afterwards.
  EXPECT_THROW(ENDPROG(ctx), ProgramEnd);
  EXPECT_EQ(f.text(10, 29, 21), "Designer & Programmer");
  EXPECT_EQ(f.text(13, 31, 16), "Original Concept");
  EXPECT_EQ(f.text(21, 19, 34), "Read documentation:  ZULPAGER READ");
  EXPECT_EQ(f.ch(1, 0), 0xC9);
}

}  // namespace
}  // namespace zp
