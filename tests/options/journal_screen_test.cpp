// The journal screen on the fakes: the layout, newest first, the details of
// the highlighted row, paging and its ends, the failures filter, rows of
// other stations at the next redraw, no journal and a damaged one, locate,
// and the screen under it put back.
#include "options/journal_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "options/journal_fixture.h"
#include "platform/keys.h"

namespace zp {
namespace {

using key::kEsc;
using test::kSnapshotKey;

// One call of the screen serves all the groups, so each group starts from the state the one before
// it left, and snapshots[i] shows the screen after steps[i]. An empty group takes the screen as it
// stands.
struct JournalScreen : test::JournalFixture {
  // Runs the screen over the keys, a snapshot after each group, then Esc.
  void run(const std::vector<std::vector<int>>& steps) {
    for (const auto& keys : steps) {
      for (int k : keys) f.keys.push(k);
      f.keys.push(kSnapshotKey);
    }
    f.keys.push(kEsc);
    journal_screen(ctx);
    // Keys left over mean that the screen returned before the final Esc.
    EXPECT_TRUE(f.keys.empty()) << f.keys.pending() << " keys left";
  }
};

TEST_F(JournalScreen, LayoutNewestFirstWithTheHighlightedRowsDetails) {
  JournalRow older = row("ADAMS", "SENT", "08:15:00");
  older.note = "call 2 of 5";
  add(older);
  // The name and the phone are both wider than their columns. The list must cut the name to 20
  // characters, "BAKER WITH A NAME LO", and drop the "x12" of the phone, while the dial command in
  // the details still shows the whole number.
  JournalRow newer = row("BAKER WITH A NAME LONGER THAN TWENTY", "BUSY", "09:30:05");
  newer.kind = "ENTRY";
  newer.retry = 1;
  newer.beep_phone = "(217) 555-0100 x12";
  newer.dial_cmd = "ATDT(217) 555-0100 x12,,,123#";
  newer.answer = "BUSY|";
  newer.note = "group ONE";
  newer.next_date = Date::from_ymd(2026, 12, 22);
  newer.next_time = "09:32";
  add(newer);
  // Text, colour and HELPME get values of their own before the screen opens, so that the checks
  // after it can tell a real restore from a default.
  f.console.set_colour("W/R");
  f.console.say(10, 10, "UNDER");
  const std::string under = f.dump();
  const std::string colour = f.console.colour();
  ctx.st.HELPME = 4;
  run({{}});
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  auto row_of = [&](int r) { return s.row_text(r); };
  EXPECT_EQ(s.at(1, 1).ch, 201);
  EXPECT_EQ(s.at(1, 78).ch, 187);
  EXPECT_EQ(s.at(3, 1).ch, 200);
  EXPECT_EQ(s.at(3, 78).ch, 188);
  EXPECT_EQ(s.at(2, 0).ch, ' ');
  EXPECT_EQ(text(s, 2, 33, 13), "Dial Journal ");
  EXPECT_EQ(row_of(4), " Date       Time     Kind     Name                 Pager #         Result      R");
  for (int c = 0; c < kCols; ++c) EXPECT_EQ(s.at(4, c).attr, colour_attr("W+/RB")) << c;
  EXPECT_EQ(row_of(5), " 12/22/2026 09:30:05 ENTRY    BAKER WITH A NAME LO (217) 555-0100  BUSY        1");
  EXPECT_EQ(row_of(6), " 12/22/2026 08:15:00 PAGE     ADAMS                555-0101        SENT        0");
  // The fixture's lit_name() finds the highlighted row by this colour, so a change of colour here
  // breaks the paging and locate tests too.
  EXPECT_EQ(s.at(5, 40).attr, colour_attr("B/W"));
  EXPECT_EQ(s.at(6, 40).attr, colour_attr("W+/B"));
  EXPECT_EQ(rtrim(row_of(7)), "");
  EXPECT_EQ(s.at(20, 0).ch, ' ');
  for (int c = 1; c <= 78; ++c) EXPECT_EQ(s.at(20, c).ch, 196) << c;
  EXPECT_EQ(rtrim(row_of(21)), " Dial command: ATDT(217) 555-0100 x12,,,123#");
  EXPECT_EQ(rtrim(row_of(22)), " Station: desk1/pts/3  Answer: BUSY|");
  EXPECT_EQ(rtrim(row_of(23)), " group ONE  Next try: 12/22/2026 09:32");
  EXPECT_EQ(row_of(24),
            pad_right("Up/Down PgUp/PgDn Home/End  L=Locate  F=Failures  P=Print  Esc=Exit", 80));

  EXPECT_EQ(f.dump(), under) << "the screen under it comes back";
  EXPECT_EQ(f.console.colour(), colour);
  EXPECT_EQ(ctx.st.HELPME, 4);
}

// The list shows 15 rows, 5 to 19, and the steps build on each other. PgDn moves both the page and
// the highlight by 15: from top R40 and highlight R39 to R25 and R24. The next one would put R10
// on top, but the page stops at R15 so that it stays full, while the highlight still goes the full
// 15 to R09.
TEST_F(JournalScreen, PagingHomeEndAndTheEnds) {
  add_numbered(40);
  const struct {
    std::vector<int> keys;
    const char* top;  // the name on row 5
    const char* lit;
  } steps[] = {
      {{}, "R40", "R40"},
      {{key::kUp}, "R40", "R40"},  // nothing newer
      {{key::kDown}, "R40", "R39"},
      {{key::kPgDn}, "R25", "R24"},
      {{key::kPgDn}, "R15", "R09"},  // the last page is full: R15 .. R01
      {{key::kPgDn}, "R15", "R01"},  // at the end the page stays, the highlight on the oldest
      {{key::kPgDn, key::kDown}, "R15", "R01"},
      {{key::kHome}, "R40", "R40"},
      {{key::kEnd}, "R15", "R01"},
      {{key::kPgUp}, "R30", "R16"},
      {{key::kUp, key::kUp}, "R30", "R18"},
      {{key::kPgUp, key::kPgUp}, "R40", "R40"},
  };
  std::vector<std::vector<int>> keys;
  for (const auto& st : steps) keys.push_back(st.keys);
  run(keys);
  ASSERT_EQ(snapshots.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(name_at(snapshots[i], 5), steps[i].top) << "step " << i;
    EXPECT_EQ(lit_name(snapshots[i]), steps[i].lit) << "step " << i;
  }
  EXPECT_EQ(name_at(snapshots[4], 19), "R01");
}

// The rows are added oldest first and the list runs the other way, so the failures read from
// DIALING back to BUSY. The fixture's clock stands at 10:00: the DIALING row of 09:00 counts as
// interrupted and so as a failure, but the one of 09:55 does not. SENT, OK, DIALED and NO CARRIER
// are left out as well.
TEST_F(JournalScreen, FailuresOnlyAndAnOldDialingRowShownInterrupted) {
  const char* results[] = {"SENT", "BUSY", "OK", "NO ANSWER", "DIALED", "NO CARRIER",
                           "ERROR", "NO MODEM", "DIALING"};
  for (const char* r : results) add(row(r, r));
  add(row("RECENT", "DIALING", "09:55:00"));  // five minutes ago: still dialing
  run({{'F'}, {key::kEnd}, {'f'}});
  const Cells& failures = snapshots[0];
  EXPECT_EQ(text(failures, 2, 33, 23), "Dial Journal - failures");
  std::vector<std::string> shown;
  // The first row without a name ends the list, so a gap between rows would show up as missing
  // entries.
  for (int r = 5; r <= 19 && !name_at(failures, r).empty(); ++r)
    shown.push_back(name_at(failures, r) + "=" + rtrim(text(failures, r, 67, 11)));
  EXPECT_EQ(shown, (std::vector<std::string>{"DIALING=INTERRUPTED", "NO MODEM=NO MODEM", "ERROR=ERROR",
                                              "NO ANSWER=NO ANSWER", "BUSY=BUSY"}));
  EXPECT_EQ(lit_name(snapshots[1]), "BUSY");
  EXPECT_EQ(rtrim(text(snapshots[2], 2, 33, 23)), "Dial Journal");
  EXPECT_EQ(name_at(snapshots[2], 5), "RECENT");
  EXPECT_EQ(rtrim(text(snapshots[2], 5, 67, 11)), "DIALING");
}

TEST_F(JournalScreen, RowsOfOtherStationsAppearAtTheNextRedraw) {
  add_numbered(3);
  constexpr int kOtherStation = -8;
  // A bound key stands in for the other station: its handler appends a row while the screen is
  // open. The highlight was on the newest row and must be on the new newest one afterwards, not on
  // R03.
  f.rt.bind_key(kOtherStation, [&](const std::string&, int, const std::string&) {
    add(row("FROM DESK2"));
  });
  run({{}, {kOtherStation, 'x'}});
  EXPECT_EQ(name_at(snapshots[0], 5), "R03");
  EXPECT_EQ(name_at(snapshots[1], 5), "FROM DESK2");
  EXPECT_EQ(lit_name(snapshots[1]), "FROM DESK2");
}

TEST_F(JournalScreen, NoJournalYetIsAnEmptyList) {
  // Nothing has been added, so there is no row to move to. The keys must leave the list and the
  // three detail lines blank.
  run({{key::kDown, key::kPgDn, key::kEnd}});
  const Cells& s = snapshots[0];
  EXPECT_EQ(text(s, 2, 33, 12), "Dial Journal");
  for (int r = 5; r <= 19; ++r) EXPECT_EQ(rtrim(s.row_text(r)), "") << r;
  for (int r = 21; r <= 23; ++r) EXPECT_EQ(rtrim(s.row_text(r)), "") << r;
}

TEST_F(JournalScreen, ADamagedJournalIsToldAndTheScreenReturns) {
  // These 600 bytes are no valid table, so opening the journal has to fail.
  std::ofstream(journal(), std::ios::binary) << std::string(600, 'x');
  f.console.say(3, 3, "UNDER");
  const std::string under = f.dump();
  // No Esc is queued: Enter answers the message and the screen must then return by itself.
  f.keys.push({kSnapshotKey, key::kEnter});  // the message waits for a key
  journal_screen(ctx);
  EXPECT_TRUE(f.keys.empty());
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_NE(rtrim(snapshots[0].row_text(24)), "");
  EXPECT_EQ(f.dump(), under);
}

// The search starts at the highlighted row, goes toward older rows and wraps once to the newest.
// With the list DAVIS, CLARK, BAKER, ADAMS and the highlight on CLARK, "555-0101" stops at CLARK
// itself, while "davis" passes BAKER and ADAMS before it wraps. Every row has the kind PAGE, so
// the miss on that word shows that the kind is left out. A miss leaves the highlight where it was.
TEST_F(JournalScreen, LocateTowardOlderRowsOnceRoundCaseIgnored) {
  JournalRow acme = row("ADAMS");
  acme.note = "ACME call";
  add(acme);  // 1: the oldest
  add(row("BAKER", "BUSY"));
  JournalRow other = row("CLARK");
  other.station = "desk2/pts/7";
  other.dial_cmd = "ATDT5559999,,,777#";
  add(other);
  add(row("DAVIS"));  // 4: the newest
  const struct {
    std::vector<int> before;  // keys that move the highlight first
    const char* typed;
    const char* lit;
    bool found;
  } cases[] = {
      {{}, "acme", "ADAMS", true},             // in the oldest row, lower case
      {{}, "ADAMS", "ADAMS", true},
      {{}, "desk2", "CLARK", true},            // the station
      {{}, "777#", "CLARK", true},             // the dial command
      {{}, "busy", "BAKER", true},             // the result
      {{key::kEnd}, "DAVIS", "DAVIS", true},   // from the oldest once round to the newest
      {{key::kDown}, "davis", "DAVIS", true},  // from the third row round to the newest
      {{key::kDown}, "555-0101", "CLARK", true},  // the highlighted row itself comes first
      {{}, "PAGE", "DAVIS", false},            // the kind is not searched
      {{key::kEnd}, "NOWHERE", "ADAMS", false},
  };
  // Every case opens the screen anew, with the highlight on the newest row, so snapshots and tones
  // of the case before must be cleared.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    snapshots.clear();
    f.speaker.tones.clear();
    for (int k : c.before) f.keys.push(k);
    f.keys.push('L');
    f.keys.push_text(c.typed);
    f.keys.push(key::kEnter);
    f.keys.push({kSnapshotKey, kEsc});
    journal_screen(ctx);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(lit_name(snapshots[0]), c.lit);
    // A hit is silent and a miss sounds exactly one tone, so an empty tone list must agree with
    // found.
    EXPECT_EQ(f.speaker.tones.empty(), c.found);
    if (!c.found) {
      ASSERT_EQ(f.speaker.tones.size(), 1u);
      EXPECT_EQ(f.speaker.tones[0].hz, 40);
      EXPECT_EQ(f.speaker.tones[0].ms, 549);  // 10 ticks
    }
  }
}

TEST_F(JournalScreen, LocateWindowAndTexts) {
  add_numbered(2);
  // Both messages on row 24 are gone by the time the screen returns, so the frames have to be kept
  // from before the first key.
  f.display.keep_frames = true;
  // The snapshot key comes while the window waits for input, which is how the window itself gets
  // into the picture.
  f.keys.push({'L', kSnapshotKey});
  f.keys.push_text("nowhere");
  f.keys.push({key::kEnter, kEsc});
  journal_screen(ctx);
  const Cells& ask = snapshots.at(0);
  EXPECT_EQ(ask.at(10, 10).ch, 218);
  EXPECT_EQ(ask.at(14, 69).ch, 217);
  EXPECT_EQ(ask.at(11, 11).ch, 176);
  EXPECT_EQ(text(ask, 12, 12, 6), "Data: ");
  EXPECT_EQ(cursors.at(0).col, 19);
  EXPECT_TRUE(shown_at(24, 0, "Searching for: nowhere"));
  EXPECT_TRUE(shown_at(24, 0, "Not Found!          "));
  bool red = false;
  // The flag is overwritten by each matching frame, so the last frame with the search text
  // decides.
  for (const auto& fr : frames())
    if (fr.cells.row_text(24).rfind("Searching for: ", 0) == 0) red = fr.cells.at(24, 0).attr == colour_attr("R+/B");
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace zp
