// The browse screen: its layout against the record, the command bar (its
// letters, its wrap, the command kept across passes and visits), Alt+A,
// " Page ", " Status ", the commands that need a record on an empty table,
// " Delete " with its picture, Esc, and what the entry does with a table
// that is busy or an index that is missing.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "runtime/values/colour.h"
#include "screens/browse_fixture.h"
#include "store/other_station.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using key::kRight;
using test::kSnapshotKey;

// The same code serves as a typed key in the scripts and as the key asked about in is_bound.
const int kAltA = key::alt('A');

// Returns void because ASSERT_TRUE leaves the function with a bare return. A failed open therefore
// ends only this helper; the calling test goes on without the file. "wb" keeps the bytes exactly
// as given.
void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(out);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// The table is not made in a constructor, because some tests here need an empty table, a single
// record or a file that is no table. Tests that want the three names call standard_table() first.
struct BrowseScreen : test::BrowseFixture {
  void standard_table() {
    make_table({"ADAMS", "BAKER", "CLARK"});
    // Only BAKER is filled in, so a test presses F once from ADAMS to reach it. Entry 1 is armed
    // (DIALED1 is 1) with a date, time, number and name; entries 2 to 9 stay blank.
    set_fields("BAKER", {{"FROM", Value::text("ACME PAGING")},
                   {"BEEP_PHONE", Value::text("5551212")},
                   {"PDELAY", Value::text(",,,")},
                   {"SECDELAY", Value::text(" 6")},
                   {"DIALED1", Value::number(1)},
                   {"DATE2CALL1", Value::date(Date::from_ymd(2026, 12, 24))},
                   {"TIME2CALL1", Value::text("10:30")},
                   {"SENDPHONE1", Value::text("5557777")},
                   {"SENDNAME1", Value::text("DISPATCH")}});
  }
};

TEST_F(BrowseScreen, LayoutOfARecord) {
  standard_table();
  ctx.st.IX = 1;
  f.console.set_colour("N/BG");
  // F moves from ADAMS to BAKER, the snapshot is taken on the pass after it, and Esc ends the
  // visit.
  browse({'F', kSnapshotKey, kEsc});
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  auto row = [&](int r) { return s.row_text(r); };

  // The frame codes are code page 437: 218 and 217 are the single-line top left and bottom right
  // corners, 179 the vertical bar, 194 and 193 the tees pointing down and up.
  EXPECT_EQ(s.at(1, 1).ch, 218) << "the single frame over the double one";
  EXPECT_EQ(s.at(3, 78).ch, 217);
  EXPECT_EQ(s.at(1, 1).attr, colour_attr("B/BG"));
  EXPECT_EQ(row(2).substr(28, 22), "Zulmark Pager Database");
  EXPECT_EQ(row(5).substr(0, 10), " Name   \xB3 ");
  EXPECT_EQ(row(5).substr(10, 5), "BAKER");
  EXPECT_EQ(row(5).substr(65, 14), "Auto Page: No ");
  EXPECT_EQ(row(6).substr(1, 4), "From");
  EXPECT_EQ(row(6).substr(10, 11), "ACME PAGING");
  EXPECT_EQ(row(7).substr(1, 7), "Pager #");
  EXPECT_EQ(row(7).substr(10, 7), "5551212");
  EXPECT_EQ(row(7).substr(40, 6), "Delay:");
  EXPECT_EQ(row(7).substr(47, 17), " 6 seconds       ");
  for (int r = 5; r <= 7; ++r) EXPECT_EQ(s.at(r, 8).ch, 179) << r;
  EXPECT_EQ(s.at(5, 1).attr, colour_attr("N/BG")) << "labels in the entry colour";
  EXPECT_EQ(s.at(5, 10).attr, colour_attr("B/BG")) << "values in B/BG";

  EXPECT_EQ(row(9), " # Stat Page-date  Time   Phone # to send       Sender's Name                   ");
  EXPECT_EQ(s.at(9, 0).attr, colour_attr("W+/RB"));
  // The five column dividers run from a tee in the top border (row 10) to one in the bottom border
  // (row 20). That leaves rows 11 to 19 for the nine entries, so entry n is on row 10 + n.
  for (int c : {2, 7, 18, 25, 47}) {
    EXPECT_EQ(s.at(10, c).ch, 194) << c;
    EXPECT_EQ(s.at(20, c).ch, 193) << c;
    EXPECT_EQ(s.at(15, c).ch, 179) << c;
    EXPECT_EQ(s.at(15, c).attr, colour_attr("N/BG")) << c;
  }
  EXPECT_EQ(s.at(10, 0).ch, 218);
  EXPECT_EQ(s.at(20, 79).ch, 217);
  // The literals are split because a hex escape takes in every hex digit after it: "\xB3" followed
  // directly by 1, 5 or the D of DISPATCH would be read as one longer number. The 56 characters
  // are the dividers, the entry number, the mark in column 4, and fields of 10, 6 and 21 cells
  // before the name.
  EXPECT_EQ(row(11).substr(0, 56),
            "\xB3" "1\xB3 \xFB  \xB3" "12/24/2026\xB3" "10:30 \xB3" "5557777              \xB3" "DISPATCH");
  EXPECT_EQ(s.at(11, 4).attr, colour_attr("B/BG"));
  // A blank entry still shows the slashes of its empty date, but neither the mark nor a colon in
  // the time.
  EXPECT_EQ(row(12).substr(0, 26), "\xB3" "2\xB3    \xB3  /  /    \xB3      \xB3");

  EXPECT_EQ(row(21).substr(1, 75),
            " FF  Rew  Add  Edit  Delete  Page  Reports  Status  Locate  Wakeup  Groups ");
  EXPECT_EQ(row(22).substr(1, 30), " Calls  Home  Manual  Tel-Bug ");
  // The message line belongs to the highlighted command and is blank out to column 80, so nothing
  // of a longer message stays behind it.
  EXPECT_EQ(row(24), "Forward" + std::string(73, ' '));
  EXPECT_EQ(s.at(21, 1).attr, f.console.enhanced()) << "FF highlighted";
  EXPECT_EQ(s.at(21, 5).attr, colour_attr("N/BG"));
}

// The colour is set to N/BG first so that the return to W on leaving can be seen. Alt+O and Alt+H
// must outlive the screen; only Alt+A goes with it.
TEST_F(BrowseScreen, EscClosesTheTablesAndFreesOnlyAltA) {
  standard_table();
  f.console.set_colour("N/BG");
  browse({kEsc});
  EXPECT_FALSE(ctx.areas.current().used());
  EXPECT_EQ(f.console.colour().substr(0, 1), "W");
  EXPECT_EQ(f.console.standard(), colour_attr("W"));
  EXPECT_FALSE(f.rt.is_bound(kAltA));
  EXPECT_TRUE(f.rt.is_bound(key::alt('O')));
  EXPECT_TRUE(f.rt.is_bound(key::alt('H')));
}

TEST_F(BrowseScreen, BarLettersArrowsAndTheCommandKept) {
  standard_table();
  struct Case {
    int start;
    std::vector<int> keys;
    int chosen;
  };
  // Each command is passed with the keys its screen needs to end at once.
  const Case cases[] = {
      {1, {'R'}, 2},
      {1, {'f'}, 1},
      {1, {'L', kEnter}, 9},                    // an empty text: the first record
      {1, {'w', kEnter, kEsc, 'D'}, 10},        // date passed, nothing to send, Done
      {1, {'G', kEsc}, 11},                     // the memberships left at once
      {1, {'C', kEsc, 'N'}, 12},                // no group marked, "Continue?" No
      {1, {'H', key::kPgDn}, 13},               // the address form passed
      {1, {'M', key::kPgDn, kEnter}, 14},       // no return number: nothing dialed
      {1, {'T', kEnter, kEnter, 'N'}, 15},      // "Continue?" answered No
      {11, {kRight, kEnter, kEsc, 'N'}, 12},
      {15, {kRight, kEnter}, 1},
      {7, {key::kEnd, kEnter, kEnter, kEnter, 'N'}, 15},
  };
  // A case's keys go in ahead of the snapshot and Esc that browse() adds, so both of those fall on
  // the pass after the command. The last three cases use the arrows and End: Right from 11 crosses
  // to the second row, Right from 15 wraps to 1, and End goes from 7 to 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ctx.st.IX = c.start;
    for (int k : c.keys) f.keys.push(k);
    snapshots.clear();
    browse({kSnapshotKey, kEsc});
    EXPECT_EQ(ctx.st.IX, c.chosen) << "kept by the pass after it and by Esc";
    ASSERT_EQ(snapshots.size(), 1u);
    // The pass after the command opened the bar on it.
    static const int kColumns[] = {1, 5, 10, 15, 21, 29, 35, 44, 52, 60, 68, 1, 8, 14, 22};
    // Commands 1 to 11 stand on row 21 and 12 to 15 on row 22, where the columns start again.
    // Locate, 9, is looked up at row 21, column 52; Calls, 12, at row 22, column 1.
    const int row = c.chosen <= 11 ? 21 : 22;
    EXPECT_EQ(snapshots[0].at(row, kColumns[c.chosen - 1]).attr, f.console.enhanced());
  }
  // The bar of the next visit opens on the command kept.
  ctx.st.IX = 8;
  snapshots.clear();
  browse({kSnapshotKey, kEsc});
  EXPECT_EQ(shot(0, 24, 0, 29), "Change page status to 1 or 0 ");
  EXPECT_EQ(snapshots[0].at(21, 44).attr, f.console.enhanced());
}

TEST_F(BrowseScreen, AutoPageShowsItsNewStateOnlyAfterTheNextCommand) {
  standard_table();
  ctx.st.AUTOPAGE = 0;
  ctx.st.IX = 1;
  // Alt+A changes AUTOPAGE at once but does not redraw the record, so the first snapshot still
  // reads No. F brings a new pass, and the second reads Yes.
  browse({kAltA, kSnapshotKey, 'F', kSnapshotKey, kEsc});
  EXPECT_EQ(ctx.st.AUTOPAGE, 1);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(shot(0, 5, 65, 14), "Auto Page: No ");
  EXPECT_EQ(shot(1, 5, 65, 14), "Auto Page: Yes");
  ASSERT_FALSE(f.speaker.tones.empty());
  EXPECT_EQ(f.speaker.tones.front().hz, 100);
  EXPECT_EQ(f.speaker.tones.front().ms, 55);
}

TEST_F(BrowseScreen, AltOsMessageReplacesTheBarsMessage) {
  standard_table();
  ctx.st.IX = 4;  // " Edit ": "Change person's information"
  browse({kSnapshotKey, key::alt('O'), kSnapshotKey, kEnter, kEsc});
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(shot(0, 24, 0, 27), "Change person's information");
  // The comparison covers all 80 columns: "Normal" is shorter than the message it replaces, and
  // leftovers of that would show.
  EXPECT_EQ(snapshots[1].row_text(24), pad_right("Normal", 80));
}

TEST_F(BrowseScreen, StatusTwiceRestoresTheEntryAndLeavesTheRecordFree) {
  standard_table();
  ctx.st.IX = 1;
  ctx.st.WHICHONE = 1;
  // To BAKER, then Status on entry 3: armed.
  browse({'F', 'S', kSnapshotKey, '3', kEnter, kEsc});
  ASSERT_EQ(snapshots.size(), 1u);
  // The field offers the entry kept in WHICHONE, here 1; the 3 typed over it becomes the next
  // offer.
  EXPECT_EQ(shot(0, 24, 0, 20), "Which entry? (1-9):1");
  EXPECT_EQ(stored("BAKER", "DIALED3").num(), 1);
  // The lock is tried from a second work area, so this fails if the browse screen still holds the
  // record.
  EXPECT_TRUE(lockable("BAKER")) << "released once written";
  EXPECT_EQ(ctx.st.WHICHONE, 3);
  // Again, the field offering 3: back to 0. A 0 typed is refused until corrected.
  browse({'F', 'S', '0', kEnter, '3', kEnter, kEsc});
  EXPECT_EQ(stored("BAKER", "DIALED3").num(), 0);
  EXPECT_EQ(stored("BAKER", "DIALED1").num(), 1) << "the other entries stay";
}

TEST_F(BrowseScreen, PageDialsTheEntrysReturnNumberAndChangesNothing) {
  standard_table();
  ctx.st.IX = 1;
  // A known hang-up string lets the modem bytes be compared whole and the moment of hanging up be
  // found by its "~~~".
  ctx.st.mo.MODHANG = "~~~+++~~~ATH0";
  // 0 dials nothing.
  browse({'F', 'P', kSnapshotKey, '0', kEnter, kEsc});
  EXPECT_EQ(shot(0, 24, 1, 44), "Page which entry # ? (1-9 or 0 to cancel): 0");
  EXPECT_EQ(modem(), "");
  EXPECT_EQ(ctx.st.PAGE4ME, 0);
  // Entry 1 of BAKER: pager 5551212, delay ",,," in its nine positions, return 5557777.
  serial.events.clear();
  browse({'F', 'P', '1', kEnter, kEsc});
  const std::string dial = "ATDT5551212,,,      5557777#\r\r";
  const std::string hang = "~~~+++~~~ATH0\r\r";
  // modem() gathers everything sent since the start of the test, so equality also shows that the
  // cancelled page sent nothing. The dial string carries the delay at its full nine positions,
  // three commas and six blanks, and ends with # and two carriage returns.
  EXPECT_EQ(modem(), dial + hang);
  std::int64_t dialed = -1, hung = -1;
  // rfind with position 0 tests for a prefix only. The times start at -1, so a hang-up that was
  // never sent gives a negative difference and fails the lower bound.
  for (const auto& e : serial.sends()) {
    if (e.data.rfind("ATDT", 0) == 0) dialed = e.at_ms;
    if (e.data.rfind("~~~", 0) == 0) hung = e.at_ms;
  }
  // 18 s for the nine positions of the delay, then the flush, 0.7 s and the
  // hang-up's own second and reopening.
  EXPECT_GE(hung - dialed, 18000);
  // Nine positions at 2 s each make the 18000 ms; the further 4000 allow for the flush, the pause
  // and the hang-up.
  EXPECT_LT(hung - dialed, 18000 + 4000);
  EXPECT_EQ(stored("BAKER", "DIALED1").num(), 1) << "the entry is not changed";
  EXPECT_EQ(ctx.st.PAGE4ME, 1);
}

TEST_F(BrowseScreen, CommandsOnARecordSayNoRecordSelectedOnAnEmptyTable) {
  make_table({});
  for (int letter : {'E', 'D', 'P', 'S', 'W', 'G', 'H', 'T'}) {
    SCOPED_TRACE(static_cast<char>(letter));
    snapshots.clear();
    // The snapshot catches the message while it waits, Enter dismisses it, and Esc then leaves
    // from the bar.
    browse({letter, kSnapshotKey, kEnter, kEsc});
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(shot(0, 24, 0, 18), "No record selected");
  }
  EXPECT_EQ(modem(), "");
  EXPECT_EQ(records(), 0u);
}

// Deletion tests with a picture kit in place. The kit is a member, so it is already built when the
// constructor body hands its address to ctx, and a test may set that pointer to null.
struct BrowseDelete : test::BrowseFixture {
  BrowseDelete() {
    make_table({"ADAMS", "BAKER", "CLARK"});
    ctx.pictures = &pictures;
  }
  // The content does not matter to these tests: the damaged file case writes the same bytes and
  // sets pictures.decodes to false instead.
  void picture_file() { write_file(dir / "DELPAGE.DGP", "PCX"); }
  bool deleted(const std::string& n) {
    // The reader sees deleted records too, which is what lets a record be found by name after its
    // deletion.
    Reader r(*this);
    EXPECT_TRUE(r.find(n)) << n;
    return r.area.deleted();
  }
  test::RecordingPictures pictures{f.console};
};

TEST_F(BrowseDelete, PictureAnswers) {
  picture_file();
  struct Case {
    int answer;
    bool deleted;
    const char* then;  // the record shown after
  };
  // The order matters, as the table is made once for all three cases: 'y' really deletes BAKER, so
  // it has to come last.
  const Case cases[] = {{'n', false, "BAKER"}, {kEsc, false, "BAKER"}, {'y', true, "CLARK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ctx.st.IX = 1;
    snapshots.clear();
    f.speaker.tones.clear();
    browse({'F', 'D', c.answer, kSnapshotKey, kEsc});
    ASSERT_FALSE(pictures.shown.empty());
    EXPECT_EQ(pictures.shown.back(), dir / "DELPAGE.DGP");
    EXPECT_FALSE(pictures.showing);
    EXPECT_TRUE(pictures.back == pictures.behind) << "the text screen comes back exactly";
    EXPECT_EQ(deleted("BAKER"), c.deleted);
    EXPECT_EQ(shot(0, 5, 10, 5), c.then);
    bool beeped = false;
    // The 500 Hz, 110 ms tone is the sign of a deletion done; it must be absent after No or Esc.
    for (const auto& t : f.speaker.tones) beeped |= t.hz == 500 && t.ms == 110;
    EXPECT_EQ(beeped, c.deleted);
  }
  EXPECT_TRUE(lockable("CLARK"));
}

TEST_F(BrowseDelete, PictureOnTheLastRecordLeavesTheEndOfTheTable) {
  picture_file();
  ctx.st.IX = 1;
  // From ADAMS, the first record, R goes round to CLARK, the last. Deleting there has no next
  // record to show.
  browse({'R', 'D', 'Y', kSnapshotKey, kEsc});
  EXPECT_TRUE(deleted("CLARK"));
  EXPECT_EQ(shot(0, 5, 10, 40), std::string(40, ' ')) << "no wrap: the end of the table, blank";
}

TEST_F(BrowseDelete, RefusedLockSaysCanNotLockAndKeepsTheRecord) {
  picture_file();
  ctx.st.IX = 1;
  Reader other(*this);
  ASSERT_TRUE(other.find("BAKER"));
  // The lock is held for the whole visit, so the deletion is refused even though the picture was
  // answered with Y.
  ASSERT_TRUE(other.area.lock_record().ok());
  f.speaker.tones.clear();
  browse({'F', 'D', 'Y', kSnapshotKey, kEnter, kSnapshotKey, kEsc});
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(shot(0, 12, 12, 23), "Busy File: CAN NOT LOCK");
  EXPECT_EQ(shot(1, 5, 10, 5), "BAKER");
  EXPECT_TRUE(f.speaker.tones.empty());
  ASSERT_TRUE(other.area.unlock().ok());
  EXPECT_FALSE(deleted("BAKER"));
}

TEST_F(BrowseDelete, WithoutAPictureTheDeleteWindowAsksAndF1GivesTheContextHelp) {
  struct Case {
    const char* why;
    bool file;
    bool decodes;
    bool kit;
    bool colour;
    bool help_bound;
  };
  // Each case takes away one thing the picture needs: the file, a readable file, the kit or a
  // colour display. The monochrome case also expects F1 to stay unbound.
  const Case cases[] = {
      {"no file", false, true, true, true, true},
      {"damaged file", true, false, true, true, true},
      {"no picture kit", true, true, false, true, true},
      {"monochrome", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::remove((dir / "DELPAGE.DGP").c_str());
    if (c.file) picture_file();
    pictures.decodes = c.decodes;
    ctx.pictures = c.kit ? &pictures : nullptr;
    f.display.colour = c.colour;
    // F1 is unbound before each case, so the binding checked at the end was made by this visit and
    // not left from the one before.
    f.rt.unbind_key(key::kF1);
    ctx.st.IX = 1;
    snapshots.clear();
    f.display.frames.clear();
    f.display.keep_frames = true;
    // " No  " in the delete window: nothing deleted, the next record; then
    // F1 on the bar (and a key for what it shows).
    f.keys.push({'D', kSnapshotKey, key::kDown, kEnter, kEnter});
    // Where F1 is not bound there is no help to dismiss, and the Enter meant for it would run the
    // highlighted command.
    if (c.help_bound) f.keys.push({key::kF1, kEnter});
    browse({kEsc});
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(shot(0, 10, 29, 6), "DELETE");
    EXPECT_EQ(shown("Error, can not locate file HM.DAT"), c.help_bound)
        << "F1: the context help (HM.DAT is not in the test directory)";
    EXPECT_EQ(f.rt.is_bound(key::kF1), c.help_bound);
    EXPECT_FALSE(deleted("ADAMS"));
  }
}

TEST_F(BrowseScreen, IndexMissingAtEntrySaysSoAndReturnsToTheMenuWhileAnotherStationIsIn) {
  make_table({"ADAMS"});
  std::remove(index().c_str());
  test::OtherStation other = test::OtherStation::sharing(table());
  f.keys.push({kSnapshotKey, kEnter});
  // MAINPAGE is called directly, since the visit ends before the bar opens and takes no closing
  // Esc.
  EXPECT_TRUE(MAINPAGE(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(shot(0, 1, 1, 40), "Index missing, Select Clean-up file from");
  EXPECT_EQ(ctx.st.LOOPER, 1) << "the program goes on at the main menu";
  EXPECT_FALSE(ctx.areas.current().used());
}

TEST_F(BrowseScreen, TableHeldByAnotherStationSaysBusyAndReturns) {
  make_table({"ADAMS"});
  test::OtherStation other = test::OtherStation::exclusive(table());
  // After the five attempts of a second each (a key would cut a wait short).
  f.keys.push_after_ms(6000, kSnapshotKey);
  f.keys.push(kEnter);
  EXPECT_TRUE(MAINPAGE(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(shot(0, 12, 12, 29), "Busy File: Zulmark Pager File");
  EXPECT_FALSE(ctx.areas.current().used());
}

TEST_F(BrowseScreen, DamagedTableAnsweredQuitEndsTheMainLoop) {
  write_file(table(), "not a table at all");
  f.keys.push({kSnapshotKey, 'Q'});
  EXPECT_TRUE(MAINPAGE(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  bool named = false;
  // Every row is searched, so the test depends on the table being named and not on where the
  // window stands.
  for (int r = 0; r < kRows; ++r)
    named |= snapshots[0].row_text(r).find("ZULPAGER.NGA") != std::string::npos;
  EXPECT_TRUE(named) << "the error window names the table";
  // Quit clears LOOPER, unlike the missing index, which leaves it at 1 and goes back to the menu.
  EXPECT_EQ(ctx.st.LOOPER, 0) << "the close-down follows";
  EXPECT_FALSE(ctx.areas.current().used());
}

}  // namespace
}  // namespace zp
