// The two dials of the shell, the one-shot page and the wizard's test page:
// their journal rows, and with the modem's answers read, the wait after the
// send that ends at the modem's answer.
#include <gtest/gtest.h>

#include "journal/dial_journal.h"
#include "modem/settings_file.h"
#include "platform/keys.h"
#include "shell/program_end.h"
#include "shell/startup.h"
#include "shell/wizard.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

struct ShellDials : ::testing::Test, test::StationFixture {
  ShellDials() { fix_run_time_settings(f.rt); }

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
  // The time from the dial command to the hang-up command.
  std::int64_t dial_to_hang_up() {
    std::int64_t dial = -1;
    for (const auto& s : serial.sends()) {
      if (s.data.find("ATDT") != std::string::npos) dial = s.at_ms;
      if (dial >= 0 && s.data.rfind("~~~+++~~~ATH", 0) == 0) return s.at_ms - dial;
    }
    ADD_FAILURE() << "no dial and hang-up";
    return -1;
  }
  void one_shot() {
    ASSERT_TRUE(save_modem_settings(ctx));
    EXPECT_THROW(one_shot_page(ctx, "5551234", "20", "5556789"), ProgramEnd);
  }
  void wizard_test_page() {
    f.keys.push(key::kEnter);  // port field
    f.keys.push('x');          // "Press any key to perform test"
    f.keys.push('x');          // CHKMODEM's key
    f.keys.push('x');          // "Press any key to continue..."
    f.keys.push_text("5551234");
    f.keys.push(key::kEnter);
    f.keys.push('Q');
    EXPECT_THROW(STARTUP(ctx), ProgramEnd);
  }
};

TEST_F(ShellDials, EachWritesOneRowWithItsCommand) {
  struct Case {
    const char* kind;
    void (ShellDials::*dial)();
    const char* dial_cmd;
    const char* note;
  } const cases[] = {
      {"ONESHOT", &ShellDials::one_shot, "ECHO ATDT5551234,,,,5556789#,H0", ""},
      {"WIZARD", &ShellDials::wizard_test_page, "ATDT5551234,,,,,,999*9999#", "COM1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::filesystem::remove(dir / kJournalTable);
    (this->*c.dial)();
    const auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, c.kind);
    EXPECT_EQ(rows[0].beep_phone, "5551234");
    EXPECT_EQ(rows[0].dial_cmd, c.dial_cmd);
    EXPECT_EQ(rows[0].note, c.note);
    EXPECT_EQ(rows[0].result, "SENT");
  }
}

// A BUSY 3 s after the send ends the wait: the hang-up follows after its
// own 1 s and the reopen's 1.3 s, where the one-shot waits 0.7 s and 19 x 23
// ticks, the wizard 0.7 s and 20 s.
TEST_F(ShellDials, WithAnswersReadABusyLineEndsTheWaitAfterTheSend) {
  struct Case {
    const char* what;
    void (ShellDials::*dial)();
    std::int64_t blind_wait;
  } const cases[] = {
      {"one-shot", &ShellDials::one_shot, 700 + 24011},
      {"wizard", &ShellDials::wizard_test_page, 700 + 20000},
  };
  for (const Case& c : cases) {
    for (const double answers : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(c.what) + (answers == 1 ? " with answers" : " without"));
      std::filesystem::remove(dir / kJournalTable);
      serial.events.clear();
      serial.rules = {{"ECHO ATDT", "\r\nBUSY\r\n", 3000}, {"ATDT", "\r\nBUSY\r\n", 3000}};
      ctx.st.mo.MOANSWERS = answers;
      (this->*c.dial)();
      EXPECT_EQ(dial_to_hang_up(), (answers == 1 ? 3000 : c.blind_wait) + 2300);
      const auto rows = journal();
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].result, answers == 1 ? "BUSY" : "SENT");
    }
  }
}

}  // namespace
}  // namespace zp
