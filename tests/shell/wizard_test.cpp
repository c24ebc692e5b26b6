#include <gtest/gtest.h>

#include "modem/settings_file.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/program_end.h"
#include "shell/startup.h"
#include "shell/wizard.h"
#include "support/station_fixture.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

struct WizardTest : ::testing::Test, test::StationFixture {
  WizardTest() { fix_run_time_settings(f.rt); }

  // One pass from the port field to the answer: accept the suggestion, pass
  // the explanation and both tests, type the pager number, then the answer.
  void pass(int answer_key, bool pasted = false) {
    f.keys.push(key::kEnter);        // port field
    f.keys.push('x');                // "Press any key to perform test"
    f.keys.push('x');                // CHKMODEM's key
    f.keys.push('x');                // "Press any key to continue..."
    if (pasted)
      f.keys.push_burst("5551234");  // one paste into the field
    else
      f.keys.push_text("5551234");
    f.keys.push(key::kEnter);
    f.keys.push(answer_key);         // the question
  }

  std::vector<std::string> dials() const {
    std::vector<std::string> found;
    for (const auto& s : serial.sends())
      if (s.data.rfind("ATDT", 0) == 0) found.push_back(s.data);
    return found;
  }
};

TEST(WizardPorts, SuggestionCycle) {
  EXPECT_EQ(next_suggested_port(1), 2);
  EXPECT_EQ(next_suggested_port(4), 1);
  EXPECT_EQ(next_suggested_port(7), 7);
}

TEST_F(WizardTest, NoThenYesMovesToTheNextPortAndSavesIt) {
  std::vector<int> suggested;
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) {
    suggested.push_back(static_cast<int>(ctx.st.mo.MOPORT));
  });
  f.keys.push(C_ALT("Q"));
  pass('N');
  f.keys.push('x');  // next-port screen
  f.keys.push(C_ALT("Q"));
  pass(key::kEnter);  // " Yes "
  f.keys.push('x');   // "Press any key"
  EXPECT_TRUE(STARTUP(ctx));
  EXPECT_EQ(suggested, (std::vector<int>{1, 2}));
  EXPECT_TRUE(file_exists(dir / "INIT.DAT"));
  EXPECT_TRUE(file_exists(dir / "ZULMODEM.DAT"));
  // The test page on each pass, with the hang-up after it.
  ASSERT_EQ(dials().size(), 2u);
  EXPECT_EQ(dials()[0], "ATDT5551234,,,,,,999*9999#\r\r");
  VarStore fresh;
  ModemSettings read_back;
  bind_modem_settings(fresh, read_back);
  ASSERT_TRUE(restore_modem_settings(fresh, ctx.dir));
  EXPECT_EQ(read_back.MOPORT, 2);
  EXPECT_TRUE(read_back.MODSETS.has_value());
}

TEST_F(WizardTest, QuitEndsWithoutSaving) {
  pass('Q');
  EXPECT_THROW(STARTUP(ctx), ProgramEnd);
  EXPECT_FALSE(file_exists(dir / "INIT.DAT"));
}

TEST_F(WizardTest, APastedPagerNumberIsDialledWhole) {
  pass('Q', true);
  EXPECT_THROW(STARTUP(ctx), ProgramEnd);
  ASSERT_EQ(dials().size(), 1u);
  EXPECT_EQ(dials()[0], "ATDT5551234,,,,,,999*9999#\r\r");
}

TEST_F(WizardTest, ScanShowsWhichPortsAnswer) {
  serial.lines[3] = ModemLines{true, true, false, false};
  std::string com1, com3;
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) {
    com1 = f.text(12, 1, 16);
    com3 = f.text(14, 1, 16);
  });
  f.keys.push(C_ALT("Q"));
  pass('Q');
  EXPECT_THROW(STARTUP(ctx), ProgramEnd);
  EXPECT_EQ(com1, "COM 1  =  FAILED");
  EXPECT_EQ(com3, "COM 3  =  PASSED");
}

TEST_F(WizardTest, StartMenuSkipsTheWizardAndNonStopShowsNothing) {
  dir.write("INIT.DAT", "");
  f.keys.push(key::kEnter);
  EXPECT_TRUE(STARTUP(ctx));
  EXPECT_TRUE(serial.sends().empty());
  ctx.st.NONSTOP = 1;
  EXPECT_TRUE(STARTUP(ctx)) << "no key is read";
}

TEST_F(WizardTest, ModemSetupFromTheStartMenuDeletesTheMarker) {
  dir.write("INIT.DAT", "");
  f.keys.push('P');
  pass('Q');
  EXPECT_THROW(STARTUP(ctx), ProgramEnd);
  EXPECT_FALSE(file_exists(dir / "INIT.DAT"));
}

}  // namespace
}  // namespace zp
