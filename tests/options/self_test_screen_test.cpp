// The Station Options screen of the daily self-test page: its rows, the
// settings saved, and a test sent at once.
#include "options/self_test_screen.h"

#include <gtest/gtest.h>

#include "modem/settings_file.h"
#include "platform/keys.h"
#include "runtime/xbase/mem_file.h"
#include "shell/startup.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;

// Runs the self-test screen from a key script and checks its rows, the settings file and the
// strings sent to the modem. The script is pushed in full before the call, in the order of the
// fields: on or off, time, pager, what to send, delay, and then the closing menu. Snapshots record
// chosen moments, and keep_frames is set so that passing messages can still be looked up after the
// call. The helpers read the settings from disk and not from memory, so a value that was never
// saved fails.
struct SelfTestScreenTest : ::testing::Test, test::StationFixture {
  SelfTestScreenTest() : test::StationFixture(test::kScreenStation) { f.display.keep_frames = true; }

  Value saved(const std::string& name) {
    std::vector<MemVar> vars;
    EXPECT_TRUE(read_mem_file(ctx.dir, kModemSettingsFile, vars));
    for (const MemVar& v : vars)
      if (v.name == name) return v.value;
    ADD_FAILURE() << name;
    return {};
  }
  // Keeps the sends that begin with ATDT, so other modem commands do not count as dials. The rfind
  // at position 0 is a prefix test.
  std::vector<std::string> dials() const {
    std::vector<std::string> r;
    for (const auto& e : serial.sends())
      if (e.data.rfind("ATDT", 0) == 0) r.push_back(e.data);
    return r;
  }
  // The cast keeps characters above 127 from becoming negative key codes where char is signed.
  void type(const std::string& text) {
    for (char c : text) keys().push(static_cast<unsigned char>(c));
  }
};

TEST_F(SelfTestScreenTest, TheSettingsAreSavedAndATestGoesOutAtOnce) {
  keys().push(kSnapshotKey);
  keys().push('Y');         // on
  // Four digits are enough: the time is saved as 07:15 with its colon.
  type("0715");
  keys().push(key::kEnter);
  type("5550100");
  keys().push(key::kEnter);
  keys().push('S');         // System Date & Time
  keys().push(key::kDown);  // 14 seconds, one below where the delay menu opens
  keys().push(key::kEnter);
  keys().push(kSnapshotKey);
  keys().push(key::kEnter);  // Send test now
  keys().push(kSnapshotKey);
  keys().push('D');
  self_test_screen(ctx);
  ASSERT_EQ(snapshots.size(), 3u);
  const Cells& first = snapshots[0];
  EXPECT_EQ(first.row_text(3).substr(1, 21), "Daily self-test page:");
  EXPECT_EQ(first.row_text(3).substr(23, 10), " No   Yes ");
  EXPECT_EQ(first.row_text(5).substr(1, 32), "Time of the test (HH:MM):  07:00");
  EXPECT_EQ(first.row_text(6).substr(1, 20), "House pager number: ");
  EXPECT_EQ(first.row_text(13).substr(1, 62), "Without modem answers a test can only fail when the port fails");
  EXPECT_EQ(first.row_text(12).substr(1, 15), "Last test: none");
  EXPECT_EQ(saved("MOHBON").num(), 1);
  EXPECT_EQ(saved("MOHBTIME").str(), "07:15");
  EXPECT_EQ(rtrim(saved("MOHBPAGER").str()), "5550100");
  EXPECT_EQ(rtrim(saved("MOHBNUMB").str()), "DATE & TIME");
  // The delay is stored as commas padded to nine characters, two seconds to a comma: 14 seconds
  // are seven commas and two blanks.
  EXPECT_EQ(saved("MOHBDELAY").str(), ",,,,,,,  ");
  EXPECT_EQ(saved("MOHBSECS").str(), "14");
  EXPECT_EQ(snapshots[1].row_text(15).substr(1, 23), " Send test now    Done ");
  EXPECT_EQ(snapshots[1].row_text(10).substr(1, 41), "Delay after the pager answers: 14 seconds");
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u);
  // The 29 characters are ATDT, the seven digits, the nine-character delay with its blanks, and
  // 12*22*10*. The part after that is not compared.
  EXPECT_EQ(sent[0].substr(0, 29), "ATDT5550100,,,,,,,  12*22*10*");
  EXPECT_TRUE(shown_at(23, 1, "- Delay Mode -"));
  EXPECT_TRUE(shown_at(23, 1, "- Disconnecting -"));
  EXPECT_EQ(rtrim(snapshots[2].row_text(24)), "Self-test page: SENT");
  EXPECT_EQ(snapshots[2].row_text(12).substr(1, 21), "Last test: 12/22/2026");
  EXPECT_NE(snapshots[2].row_text(12).find("  SENT"), std::string::npos);
  EXPECT_EQ(rtrim(saved("MOHBRES").str()), "SENT");
}

TEST_F(SelfTestScreenTest, WithAnswersOnThereIsNoNoteAndATestNeedsAPager) {
  // With answers on, the note on row 13 must be gone.
  ctx.st.mo.MOANSWERS = 1;
  keys().push(kSnapshotKey);
  keys().push(key::kEsc);    // on/off kept
  keys().push(key::kEnter);  // the time kept
  keys().push(key::kEnter);  // no pager
  keys().push(key::kEsc);    // send what kept
  keys().push(key::kEsc);    // the delay menu
  // The test is refused because the pager field was left empty: a message appears on row 24 and
  // nothing is dialled.
  keys().push(key::kEnter);  // Send test now
  keys().push(kSnapshotKey);
  keys().push(key::kEsc);
  self_test_screen(ctx);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(rtrim(snapshots[0].row_text(13)), "");
  EXPECT_EQ(rtrim(snapshots[1].row_text(24)), "No house pager number to dial");
  EXPECT_TRUE(dials().empty());
  // Esc does not keep the old value here, unlike in the on/off menu. The first choice is 4
  // seconds, stored as two commas and seven blanks.
  EXPECT_EQ(saved("MOHBDELAY").str(), ",,       ") << "Esc in the delay menu gives its first choice";
  EXPECT_EQ(saved("MOHBSECS").str(), " 4");
}

}  // namespace
}  // namespace zp
