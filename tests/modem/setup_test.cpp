/*
 * Drives the setup screen ZULSETUP with scripted keys and checks the codes behind its menus. The
 * whole script is queued before the call, because the screen runs through in one go: port field,
 * volume menu, line menu, speed field, save, closing key. A snapshot key in the script records the
 * screen and the cursor at that point without moving the screen on. The screen reads the settings
 * file when it opens, so most tests save one first and afterwards read the result back from disk.
 * A key left in the queue means that the screen took another path than the script.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "modem/settings_file.h"
#include "modem/setup.h"
#include "modem/setup_codes.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;

// A stored code that starts with "+++" is sent as it stands; others get "+++~~~AT" in front. So
// "M0" and "+++~~~ATM0" are the same choice and send the same line. The match is exact: "m0" and
// "S11:=80" name no choice but are still sent. A CR inside a stored code is dropped from the line,
// and what follows it does not change the choice.
TEST(SetupCodes, StoredSettingsReadWithOrWithoutTheAttentionPrefix) {
  struct Case {
    const char* stored;
    // 1 is Off (M0), 2 Low (M1L1), 3 Med (M1L2) and 4 Loud (M1L3).
    int volume;        // choice of the volume menu, 0 none
    // 1 is Bad (S11=255), 2 Noisy (150), 3 Average (70) and 4 Clear Line (52).
    int line;          // choice of the line menu, 0 none
    bool speaker_off;
    const char* sent;  // the initialisation's command line
  } cases[] = {
      {"+++~~~ATM1L2", 3, 0, false, "+++~~~ATM1L2"},
      {"M1L2", 3, 0, false, "+++~~~ATM1L2"},
      {"M0", 1, 0, true, "+++~~~ATM0"},
      {"+++~~~ATM0", 1, 0, true, "+++~~~ATM0"},
      {"M1L1", 2, 0, false, "+++~~~ATM1L1"},
      {"M1L3", 4, 0, false, "+++~~~ATM1L3"},
      {"S11=255", 0, 1, false, "+++~~~ATS11=255"},
      {"S11=150", 0, 2, false, "+++~~~ATS11=150"},
      {"+++~~~ATS11=70", 0, 3, false, "+++~~~ATS11=70"},
      {"S11=52", 0, 4, false, "+++~~~ATS11=52"},
      {"+++~~~ATS11:=80", 0, 0, false, "+++~~~ATS11:=80"},
      {"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3", 0, 0, false, "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3"},
      {"+++ATH", 0, 0, false, "+++ATH"},
      {"m0", 0, 0, false, "+++~~~ATm0"},
      {"M1L2\rATDT911", 3, 0, false, "+++~~~ATM1L2ATDT911"},
      {"", 0, 0, false, "+++~~~AT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(setup_choice_of(c.stored, kVolumeChoices), c.volume) << c.stored;
    EXPECT_EQ(setup_choice_of(c.stored, kLineChoices), c.line) << c.stored;
    EXPECT_EQ(speaker_off(c.stored), c.speaker_off) << c.stored;
    EXPECT_EQ(modem_command_line(c.stored), c.sent) << c.stored;
  }
}

struct SetupTest : ::testing::Test, test::StationFixture {
  SetupTest() : StationFixture(test::kScreenStation) {}

  // The settings in memory written whole, as a station that read nothing.
  void save_file() {
    SettingsSeen nothing_read;
    ASSERT_TRUE(save_modem_settings(f.rt, ctx.vars, dir.path(), nothing_read).ok());
  }
  // The settings file read back over values that differ from everything it holds.
  ModemSettings read_back() {
    // Restoring writes into the station's own settings, so they are kept here and put back below.
    // Tests can then still check what ZULSETUP left in memory after they have read the file.
    ModemSettings was = ctx.st.mo;
    ctx.st.mo.MOVOLUME = ctx.st.mo.MOS11 = "?";
    ctx.st.mo.MOPORT = ctx.st.mo.MOAUTOSPED = -1;
    EXPECT_TRUE(restore_modem_settings(ctx.vars, dir.path()).ok());
    ModemSettings read = ctx.st.mo;
    ctx.st.mo = was;
    return read;
  }
  // Keys for a pass through the screen that changes nothing: the port kept,
  // both menus left with Esc, the speed kept, the closing key.
  void pass_keys() { f.keys.push({key::kEnter, key::kEsc, key::kEsc, key::kEnter, 'x'}); }
  // An option's cells share one colour, so testing the blank in front of its word is enough.
  bool highlighted(const Cells& screen, int row, int col) const {
    return screen.at(row, col).attr == f.console.enhanced();
  }
};

TEST_F(SetupTest, ScreenTextsPromptColumnsAndMessages) {
  save_file();
  // A snapshot in the port field, in each menu, in the speed field and at the end.
  f.keys.push({kSnapshotKey, key::kEnter, kSnapshotKey, key::kEsc, kSnapshotKey, key::kRight,
               kSnapshotKey, key::kEsc, kSnapshotKey, key::kEnter, kSnapshotKey, 'x'});
  EXPECT_TRUE(ZULSETUP(ctx));
  ASSERT_EQ(snapshots.size(), 6u);
  const Cells& port = snapshots[0];
  EXPECT_EQ(text(port, 1, 1, 5), "SETUP");
  EXPECT_EQ(text(port, 5, 1, 32), "COM port for Modem          :  1") << "one blank before the field";
  EXPECT_EQ(cursors[0].row, 5);
  // The prompt starts at column 1 and the text checked is 32 characters long, so the cursor stands
  // on the port's digit.
  EXPECT_EQ(cursors[0].col, 32);

  const Cells& volume = snapshots[1];
  EXPECT_EQ(text(volume, 6, 1, 75),
            "-- The following may not function on your modem, you may ignore settings --");
  EXPECT_EQ(text(volume, 7, 1, 55),
            "Internal modem speaker volume:     Off  Low  Med  Loud ");
  // The options begin at column 35 and " Off ", " Low " and " Med " are five wide each, which puts
  // Med at 45.
  EXPECT_TRUE(highlighted(volume, 7, 45)) << "the default volume starts on Med";
  EXPECT_FALSE(highlighted(volume, 7, 35));

  const Cells& line = snapshots[2];
  EXPECT_EQ(text(line, 9, 1, 64), "Your telephone line condition:  Bad  Noisy  Average  Clear Line ");
  EXPECT_EQ(text(line, 10, 1, 64), "Some modems may not need this option.  Your modem may ignore it.");
  EXPECT_TRUE(highlighted(line, 9, 32)) << "the default line code names no choice: the first";
  EXPECT_EQ(line.row_text(24), pad_right("Half of your calls never get through!", 80));
  // The Right key between the two snapshots moved the highlight from Bad to Noisy, and the hint on
  // row 24 follows it.
  EXPECT_EQ(snapshots[3].row_text(24), pad_right("Dialing will be slow and with care", 80));

  const Cells& speed = snapshots[4];
  EXPECT_EQ(text(speed, 1, 1, 68), "This controls the speed of the processing for Pager Service routine.");
  EXPECT_EQ(text(speed, 3, 1, 75),
            "Speed of processing during Automatic Service (0=Warp 9999=very slow):  1000");
  // Row 7 held the volume menu before.
  EXPECT_EQ(speed.row_text(7), std::string(80, ' ')) << "the screen was cleared";

  const Cells& end = snapshots[5];
  EXPECT_EQ(text(end, 19, 1, 75), "In order for some of these changes to be applied, you must exit the program");
  EXPECT_EQ(text(end, 20, 1, 54), "and restart it again.  (to activate modem preperation)");
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(SetupTest, MedStoredAsBareCodeSentWithThePrefixAtTheNextStartAndHighlightedNextTime) {
  // M0 opens the volume menu on Off, so two steps to the right reach Med.
  ctx.st.mo.MOVOLUME = "M0";
  save_file();
  f.keys.push({key::kEnter, key::kRight, key::kRight, key::kEnter,  // Off -> Med
               key::kLeft, key::kEnter,                            // Bad wraps to Clear Line
               key::kEnter, 'x'});
  ZULSETUP(ctx);
  const ModemSettings saved = read_back();
  EXPECT_EQ(saved.MOVOLUME, "M1L2");
  EXPECT_EQ(saved.MOS11, "S11=52");

  // The next start works from what the file held, not from what the screen left in memory.
  ctx.st.mo = saved;
  modem_initialisation(ctx);
  const auto sends = serial.sends();
  // One command goes out for each stored setting, in this order. The two chosen in the menus were
  // saved bare and get their prefix only here.
  ASSERT_EQ(sends.size(), 4u);
  EXPECT_EQ(sends[0].data, "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r");
  EXPECT_EQ(sends[1].data, "+++~~~ATM1L2\r\r");
  EXPECT_EQ(sends[2].data, "+++~~~ATS11=52\r\r");
  EXPECT_EQ(sends[3].data, "+++~~~ATS7:=5\r\r");

  f.keys.push({key::kEnter, kSnapshotKey, key::kEsc, kSnapshotKey, key::kEsc, key::kEnter, 'x'});
  ZULSETUP(ctx);
  // The first pass had no snapshot keys, so both of these belong to the second.
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_TRUE(highlighted(snapshots[0], 7, 45)) << "Med";
  // The line options start at 32 and are 5, 7 and 9 wide, so Clear Line begins at 32 + 21 = 53.
  EXPECT_TRUE(highlighted(snapshots[1], 9, 53)) << "Clear Line";
  EXPECT_EQ(ctx.st.I, 4) << "the shared counter holds the line choice it started on";
}

// A stored line code that names no choice opens on " Bad " and is kept
// unless the operator takes the highlight somewhere; a code that names a
// choice is stored bare.
TEST_F(SetupTest, ACodeThatNamesNoChoiceIsKeptUnlessTheHighlightMoves) {
  // Going away and back ends on Bad like pressing Enter at once, yet it stores S11=255: the
  // movement counts, not the place where the highlight ends.
  struct Case {
    const char* what;
    const char* stored;
    std::vector<int> line_keys;
    const char* saved;
  } cases[] = {
      {"Enter at once", "+++~~~ATS11:=80", {key::kEnter}, "+++~~~ATS11:=80"},
      {"away and back to Bad", "+++~~~ATS11:=80", {key::kRight, key::kLeft, key::kEnter}, "S11=255"},
      {"Bad by its letter", "+++~~~ATS11:=80", {'B'}, "S11=255"},
      {"Noisy", "+++~~~ATS11:=80", {key::kRight, key::kEnter}, "S11=150"},
      {"a code of the menu, Enter at once", "+++~~~ATS11=70", {key::kEnter}, "S11=70"},
  };
  for (const auto& c : cases) {
    ctx.st.mo.MOS11 = c.stored;
    // All cases run on one station, so each writes its own code to the file first; the screen
    // would otherwise open on the code saved by the case before.
    save_file();
    f.keys.push({key::kEnter, key::kEnter});  // the port, the volume
    // 'B' picks Bad and leaves the menu by itself, so that case has no Enter.
    for (int k : c.line_keys) f.keys.push(k);
    f.keys.push({key::kEnter, 'x'});  // the speed, the closing key
    EXPECT_TRUE(ZULSETUP(ctx));
    EXPECT_TRUE(f.keys.empty()) << c.what;
    EXPECT_EQ(read_back().MOS11, c.saved) << c.what;
    EXPECT_EQ(ctx.st.mo.MOS11, c.saved) << c.what;
  }
}

// A refused value leaves the screen in the same field, so the next keys correct it there. The
// port's 0 is removed with Backspace before the 4; after the refused -5 the digits 25 are typed
// straight away and replace it.
TEST_F(SetupTest, EscKeepsBothCodesAndTheFieldsRefuseAPortOf0AndANegativeSpeed) {
  ctx.st.mo.MOVOLUME = "M1L1";
  ctx.st.mo.MOS11 = "S11=150";
  save_file();
  f.keys.push({'0', key::kEnter, kSnapshotKey, key::kBackspace, '4', key::kEnter,  // port
               key::kEsc, key::kEsc});
  f.keys.push_text("-5");
  f.keys.push({key::kEnter, kSnapshotKey});
  f.keys.push_text("25");
  f.keys.push({key::kEnter, 'x'});
  ZULSETUP(ctx);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(cursors[0].row, 5) << "a port of 0 keeps the cursor in the field";
  EXPECT_EQ(cursors[1].row, 3) << "a negative speed keeps the cursor in the field";
  const ModemSettings saved = read_back();
  EXPECT_EQ(saved.MOPORT, 4);
  EXPECT_EQ(saved.MOAUTOSPED, 25);
  EXPECT_EQ(saved.MOVOLUME, "M1L1");
  EXPECT_EQ(saved.MOS11, "S11=150");
}

TEST_F(SetupTest, OtherStationsSaveIsReadWhenTheScreenOpens) {
  ctx.st.mo.MOAUTOSPED = 77;
  save_file();
  // If the screen worked on this value, its save would put 1000 over the 77 another station had
  // stored.
  ctx.st.mo.MOAUTOSPED = 1000;  // what this station had read before
  pass_keys();
  ZULSETUP(ctx);
  EXPECT_EQ(ctx.st.mo.MOAUTOSPED, 77);
  EXPECT_EQ(read_back().MOAUTOSPED, 77);
}

TEST_F(SetupTest, MissingFileWorksOnTheSettingsInMemoryAndWritesTheFile) {
  ctx.st.mo.MOAUTOSPED = 321;
  ASSERT_FALSE(modem_settings_exist(dir.path()));
  // End moves the volume highlight to the last option, Loud, which is stored as M1L3.
  f.keys.push({key::kEnter, key::kEnd, key::kEnter, key::kEsc, key::kEnter, 'x'});
  EXPECT_TRUE(ZULSETUP(ctx));
  ASSERT_TRUE(modem_settings_exist(dir.path()));
  const ModemSettings saved = read_back();
  EXPECT_EQ(saved.MOAUTOSPED, 321);
  EXPECT_EQ(saved.MOVOLUME, "M1L3");
}

TEST_F(SetupTest, DamagedFileIsReportedKeptAsBadAndReplacedByTheSettingsInUse) {
  ctx.st.mo.MOAUTOSPED = 55;
  // MOPORT stored as text: the file is damaged.
  const std::string damaged =
      std::string("MOPORT\0\0\0\0\0", 11) + "\xC3" + std::string(4, '\0') + "\x02" + '\0' +
      std::string(14, '\0') + std::string("3\0", 2) + "\x1A";
  // The bytes contain NULs, so the pieces above are built with explicit lengths; a plain literal
  // would end at its first NUL.
  ASSERT_TRUE(write_file(dir / "ZULMODEM.DAT", damaged).ok);
  // The report waits for its own key before the port field opens, so this one must come ahead of
  // the pass.
  f.keys.push('k');  // the report on row 24
  pass_keys();
  ZULSETUP(ctx);
  std::string kept;
  ASSERT_TRUE(read_file(dir / "ZULMODEM.BAD", kept).ok);
  // The copy has to match byte for byte, so that nothing of the damaged file is lost when the new
  // one takes its place.
  EXPECT_EQ(kept, damaged);
  EXPECT_EQ(read_back().MOAUTOSPED, 55);
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(SetupTest, FailedSaveShowsTheErrorWindowAndQuitEndsTheMainLoop) {
  // The directory does not exist, so there are no settings to read at the start, and the save at
  // the end fails, as does its retry.
  ctx.dir = dir / "gone";  // a program directory that cannot be written
  // Through the screen, then Retry and Quit in the error window; the closing
  // key is never asked for.
  f.keys.push({key::kEnter, key::kEsc, key::kEsc, key::kEnter, kSnapshotKey, key::kEnter, 'Q'});
  EXPECT_TRUE(ZULSETUP(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  bool retry_shown = false;
  // The window's row is not part of what is tested, so all 25 rows are searched.
  for (int r = 0; r < 25; ++r) retry_shown |= snapshots[0].row_text(r).find(" Retry ") != std::string::npos;
  EXPECT_TRUE(retry_shown);
  EXPECT_EQ(ctx.st.LOOPER, 0);
  EXPECT_TRUE(f.keys.empty());
}

}  // namespace
}  // namespace zp
