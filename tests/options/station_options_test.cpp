// The Station Options menu and its Answers from modem screen: the box and its
// rows, Alt-E over the screens where hot keys run and the screen put back,
// the settings saved or refused, and the notes on the modem set-up.
#include "options/station_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modem/settings_file.h"
#include "modem/setup.h"
#include "options/answers_screen.h"
#include "options/set_up_notes.h"
#include "platform/files.h"
#include "runtime/xbase/mem_file.h"
#include "screens/browse_fixture.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

using test::kSnapshotKey;

// Drives the Station Options menu and its answers screen with scripted keys, both directly and
// through Alt-E over other screens. The fixture binds the hot keys, so a pushed kAltE works
// wherever a screen waits for a key. Snapshots taken before, during and after the menu are
// compared cell by cell to show that the screen beneath comes back. Settings are checked in the
// file itself, and an empty key queue at the end shows that the screens took exactly the keys
// meant for them.
constexpr int kAltE = 274;

struct StationOptionsTest : test::BrowseFixture {
  // Without bind_hot_keys the pushed Alt-E would open nothing. The two owners give the browse
  // screen a table to show.
  StationOptionsTest() {
    fix_run_time_settings(f.rt);
    bind_hot_keys(ctx);
    make_table({"ADAMS", "BAKER"});
  }

  std::vector<MemVar> settings_file() {
    std::vector<MemVar> vars;
    EXPECT_TRUE(read_mem_file(dir.path(), kModemSettingsFile, vars));
    return vars;
  }
  // Reads the file again on each call, so it reports what the last screen saved. A missing name is
  // a failure of its own, and the -1 merely lets the test go on.
  double saved(const std::string& name) {
    for (const MemVar& v : settings_file())
      if (v.name == name) return v.value.num();
    ADD_FAILURE() << name << " is not in the settings file";
    return -1;
  }
  // Raw bytes, so that even a rewrite with equal values but another layout would be noticed.
  std::string settings_bytes() {
    std::string bytes;
    EXPECT_TRUE(read_file(dir / std::string(kModemSettingsFile), bytes).ok);
    return bytes;
  }
};

TEST_F(StationOptionsTest, TheMenuBoxTitleAndRows) {
  // A colour and a text unlike the menu's are set first. The checks below use them to show that
  // the box touched nothing outside itself and that the colour was put back.
  f.console.set_colour("N/BG");
  f.console.say(5, 20, "the screen under the menu");
  const std::string colours = f.console.colour();
  int help_topic = 0;
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) { help_topic = ctx.st.HELPME; });
  ctx.st.HELPME = 2;
  f.keys.push({kSnapshotKey, C_ALT("Q"), key::kEsc});
  station_options_menu(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  // The corners fix the box at rows 6 to 16 and columns 25 to 54.
  EXPECT_EQ(s.at(6, 25).ch, 201);
  EXPECT_EQ(s.at(6, 54).ch, 187);
  EXPECT_EQ(s.at(16, 25).ch, 200);
  EXPECT_EQ(s.at(16, 54).ch, 188);
  EXPECT_EQ(s.at(6, 25).attr, colour_attr("W+/B"));
  EXPECT_EQ(s.at(12, 40).attr, colour_attr("W+/B")) << "the box is cleared in its colour";
  EXPECT_EQ(text(s, 5, 20, 25), "the screen under the menu") << "nothing outside the box";
  EXPECT_EQ(s.at(5, 25).attr, colour_attr("N/BG"));
  EXPECT_EQ(text(s, 7, 33, 15), "Station Options");
  EXPECT_EQ(s.at(8, 27).ch, 196);
  const auto& options = station_options();
  ASSERT_FALSE(options.empty());
  // The options start on row 9, just under the rule on row 8, and the first one is highlighted.
  // With the bottom border on row 16, seven options fit at most.
  for (std::size_t i = 0; i < options.size(); ++i) {
    const int row = 9 + static_cast<int>(i);
    EXPECT_EQ(text(s, row, 30, options[i].prompt.size()), options[i].prompt) << row;
    EXPECT_EQ(s.at(row, 30).attr, i == 0 ? colour_attr("B/W") : colour_attr("W+/B")) << row;
  }
  // The loop above checks the screen against the list alone, so an option dropped from the list
  // would pass it. These two are therefore looked for by name.
  for (const char* prompt : {" Journal ", " Answers from modem "})
    EXPECT_NE(std::find_if(options.begin(), options.end(),
                           [&](const StationOption& o) { return o.prompt == prompt; }),
              options.end())
        << prompt;
  EXPECT_EQ(help_topic, 20);
  EXPECT_EQ(ctx.st.HELPME, 2) << "the screen under it keeps its help topic";
  EXPECT_EQ(f.console.colour(), colours);
}

// Alt-E over each kind of wait: the menu opens, Esc puts back the screen
// under it cell for cell with its cursor, and the wait goes on.
TEST_F(StationOptionsTest, AltEOpensOverAMenuTheBrowseBarAndAFormAndPutsTheScreenBack) {
  struct Case {
    const char* where;
    std::vector<int> after;                // the keys that end the screen
    std::function<void()> run;
  } cases[] = {
      {"main menu", {key::kEsc}, [&] { main_menu_pass(ctx); }},
      {"browse bar", {key::kEsc}, [&] { MAINPAGE(ctx); }},
      {"setup form", {key::kEnter, key::kEsc, key::kEsc, key::kEnter, 'x'}, [&] { ZULSETUP(ctx); }},
  };
  for (const Case& c : cases) {
    // Both records grow with each snapshot key, so they are emptied to let indexes 0 to 2 mean
    // this case.
    snapshots.clear();
    cursors.clear();
    // The three snapshots are before the menu, with it open, and after Esc. The keys in c.after
    // then have to reach the screen underneath.
    f.keys.push({kSnapshotKey, kAltE, kSnapshotKey, key::kEsc, kSnapshotKey});
    for (int k : c.after) f.keys.push(k);
    c.run();
    // Leftover keys would mean that the screen ended early, for example because the menu's Esc
    // also closed the screen under it.
    EXPECT_TRUE(f.keys.empty()) << c.where;
    ASSERT_EQ(snapshots.size(), 3u) << c.where;
    EXPECT_EQ(text(snapshots[1], 7, 33, 15), "Station Options") << c.where;
    // Guards the next check: if Alt-E did nothing, the first and last snapshots would be equal as
    // well.
    EXPECT_NE(snapshots[0], snapshots[1]) << c.where;
    EXPECT_EQ(snapshots[2], snapshots[0]) << c.where;
    EXPECT_EQ(cursors[2], cursors[0]) << c.where;
  }
}

TEST_F(StationOptionsTest, AltEDoesNothingWhileTheMenuOrItsScreenIsOpen) {
  struct Case {
    const char* where;
    std::vector<int> keys;
  } cases[] = {
      // The second Alt-E, then one Esc closes the one menu; the other Esc
      // is the main menu's.
      {"menu", {kAltE, kSnapshotKey, kAltE, kSnapshotKey, key::kEsc, key::kEsc}},
      // Inside the journal screen, and the answers screen's No/Yes menu.
      {"journal screen",
       {kAltE, 'J', kSnapshotKey, kAltE, kSnapshotKey, key::kEsc, key::kEsc, key::kEsc}},
      {"answers screen",
       {kAltE, 'A', kSnapshotKey, kAltE, kSnapshotKey, key::kEsc, key::kEnter, key::kEnter,
        key::kEnter, key::kEsc, key::kEsc}},
  };
  // Each script takes one snapshot before the second Alt-E and one after it. Had another menu
  // opened, the two would differ and the Esc keys counted out for the open screens would no longer
  // suffice.
  for (const Case& c : cases) {
    snapshots.clear();
    for (int k : c.keys) f.keys.push(k);
    main_menu_pass(ctx);
    EXPECT_TRUE(f.keys.empty()) << c.where << ": " << f.keys.pending() << " keys left";
    ASSERT_EQ(snapshots.size(), 2u) << c.where;
    EXPECT_EQ(snapshots[1], snapshots[0]) << c.where;
  }
}

TEST_F(StationOptionsTest, TheAnswersScreenSavesItsFourSettings) {
  // Y chooses without Enter, while each of the three numbers needs an Enter to leave its field.
  f.keys.push('Y');  // answers on
  f.keys.push_text("4");
  f.keys.push(key::kEnter);
  f.keys.push_text("15");
  f.keys.push(key::kEnter);
  f.keys.push_text("5000");
  f.keys.push(key::kEnter);
  modem_answers_screen(ctx);
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(saved("MOANSWERS"), 1);
  EXPECT_EQ(saved("MORETRIES"), 4);
  EXPECT_EQ(saved("MORETRYGAP"), 15);
  EXPECT_EQ(saved("MOJRNMAX"), 5000);

  // Opened again: the highlight on " Yes "; " No " switches answers off.
  f.keys.push({kSnapshotKey, 'N', key::kEnter, key::kEnter, key::kEnter});
  modem_answers_screen(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  EXPECT_EQ(text(s, 1, 1, 18), "ANSWERS FROM MODEM");
  EXPECT_EQ(text(s, 3, 1, 41), "Read the modem's answers after each dial:");
  EXPECT_EQ(text(s, 3, 44, 4), " No ");
  EXPECT_EQ(text(s, 3, 49, 5), " Yes ");
  // The highlight starts on Yes because the first pass saved 1.
  EXPECT_EQ(s.at(3, 49).attr, f.console.enhanced());
  EXPECT_EQ(saved("MOANSWERS"), 0);
  // The numbers passed over with Enter must keep their values when answers are switched off.
  EXPECT_EQ(saved("MORETRIES"), 4);
  // The numbers stand before the first choice, each field one blank after
  // its label, as the setup screens place them.
  EXPECT_EQ(text(s, 6, 1, 43), "Retries when busy or no dial tone (0-5):  4");
  // The label is 31 characters long, followed by one blank and a field three wide with the number
  // at its right: 35 in all.
  EXPECT_EQ(text(s, 7, 1, 35), "Minutes between retries (1-30):  15");
  EXPECT_EQ(text(s, 8, 1, 57), "Journal rows before a new journal (0 = no limit):    5000");
  // The snapshot was taken at the No/Yes menu, before the fields were entered. The live row shows
  // that going through the form did not shift the number.
  EXPECT_EQ(row(8), text(s, 8, 0, 80)) << "the form shows them the same way";
}

TEST_F(StationOptionsTest, ValuesOutsideTheirRangesAreRefused) {
  struct Case {
    int field;  // 0 retries, 1 minutes, 2 journal rows
    const char* refused;
    const char* accepted;
    const char* name;
    double value;
  } cases[] = {
      {0, "6", "5", "MORETRIES", 5},   {0, "9", "0", "MORETRIES", 0},
      {1, "0", "1", "MORETRYGAP", 1},  {1, "31", "30", "MORETRYGAP", 30},
      {2, "-1", "0", "MOJRNMAX", 0},
  };
  for (const Case& c : cases) {
    f.keys.push(key::kEnter);  // answers as they stand
    // One Enter for each field before the one under test, which leaves those values unchanged.
    for (int i = 0; i < c.field; ++i) f.keys.push(key::kEnter);
    f.keys.push_text(c.refused);
    f.keys.push(key::kEnter);  // refused: the cursor stays in the field
    // Clears the refused text, which is still in the field. Otherwise the accepted digits would be
    // typed into it.
    f.keys.push(key::kCtrlU);
    f.keys.push_text(c.accepted);
    // One Enter for the tested field and one for each field after it: three for the retries, one
    // for the journal rows.
    for (int i = c.field; i < 3; ++i) f.keys.push(key::kEnter);
    modem_answers_screen(ctx);
    // Had the refused value been taken, the cursor would have moved on one field too early and an
    // Enter would be left over at the end.
    EXPECT_TRUE(f.keys.empty()) << c.name << " " << c.refused;
    EXPECT_EQ(saved(c.name), c.value) << c.name << " " << c.refused;
  }
}

TEST_F(StationOptionsTest, TheScreenNamesWhatInTheModemSetUpKeepsAnswersBack) {
  struct Case {
    const char* modinit;
    std::vector<std::string_view> notes;
  } cases[] = {
      {"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3", {}},
      {"ATQ1", {kQuietNote}},
      {"ATX0", {kNoBusyNote, kNoDialToneNote}},
      {"AT&Q1X3", {kNoDialToneNote}},
  };
  for (const Case& c : cases) {
    ctx.st.mo.MODINIT = c.modinit;
    ASSERT_TRUE(save_modem_settings(ctx));
    snapshots.clear();
    // The snapshot comes first, at the No/Yes menu, so the notes must be there before anything is
    // chosen. The four Enters pass that menu and the three numbers.
    f.keys.push({kSnapshotKey, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
    modem_answers_screen(ctx);
    ASSERT_EQ(snapshots.size(), 1u);
    // 14 is the length of "Modem set-up: ".
    EXPECT_EQ(text(snapshots[0], 10, 1, 14 + std::string(c.modinit).size()),
              std::string("Modem set-up: ") + c.modinit);
    // There is room for three notes, on rows 11 to 13. The rows without a note must be blank, so
    // one left over from the case before would fail.
    for (int r = 0; r < 3; ++r) {
      const std::string shown = rtrim(snapshots[0].row_text(11 + r));
      if (r < static_cast<int>(c.notes.size()))
        EXPECT_EQ(shown, "   " + std::string(c.notes[r])) << c.modinit;
      else
        EXPECT_EQ(shown, "") << c.modinit << " row " << 11 + r;
    }
  }
}

TEST_F(StationOptionsTest, AnOldSettingsFileKeepsTheDefaultsAndIsNotRewritten) {
  // A file with three settings and none of the four that the answers screen saves. Those must take
  // their defaults without the file being treated as damaged and rebuilt.
  ASSERT_TRUE(write_mem_file(dir.path(), kModemSettingsFile,
                             {{"MOPORT", Value::number(1)},
                              {"MODINIT", Value::text("+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3")},
                              {"MOAUTOSPED", Value::number(1000)}}));
  const std::string before = settings_bytes();
  const SettingsStart start = start_modem_settings(f.rt, ctx.vars, ctx.st.mo, dir.path(), ctx.st.mo_seen);
  EXPECT_FALSE(start.rebuilt);
  EXPECT_EQ(ctx.st.mo.MOANSWERS, 0);
  EXPECT_EQ(ctx.st.mo.MORETRIES, 2);
  EXPECT_EQ(ctx.st.mo.MORETRYGAP, 2);
  EXPECT_EQ(ctx.st.mo.MOJRNMAX, 100000);
  // Compared inside EXPECT_TRUE, so a failure does not print the raw bytes of the file.
  EXPECT_TRUE(settings_bytes() == before) << "the start does not write the file";
}

}  // namespace
}  // namespace zp
