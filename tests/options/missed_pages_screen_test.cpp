// The missed-pages list and its keys, "Continue?", the waiting pages of the
// list file and the policy per kind.
#include "options/missed_pages_screen.h"

#include <gtest/gtest.h>

#include "journal/missed_pages.h"
#include "modem/settings_file.h"
#include "platform/keys.h"
#include "runtime/values/colour.h"
#include "runtime/xbase/mem_file.h"
#include "shell/startup.h"
#include "support/station_fixture.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

using test::kSnapshotKey;

// Drives the missed-pages screens with scripted keys and checks the cells they draw, the decisions
// they return and what they leave on file. A test pushes its whole key script first, because the
// screen call returns only once those keys have ended it. A kSnapshotKey in the script records the
// screen as it stands at that point, and the checks on the snapshots follow the call. The later
// fixture puts the same three pages in the list file, so its tests compare stored statuses instead
// of returned decisions.
MissedItem item(MissedKind kind, const char* name, const char* phone, int entry, Date due,
                const char* time, const char* send) {
  MissedItem i;
  i.kind = kind;
  i.name = name;
  i.beep_phone = phone;
  i.entry = entry;
  i.due_date = due;
  i.due_time = time;
  i.send_phone = send;
  return i;
}

struct MissedScreenTest : ::testing::Test, test::StationFixture {
  MissedScreenTest() : test::StationFixture(test::kScreenStation) {}

  Date today() { return f.rt.today(); }

  // Pages of 12/22/2026: an entry of 09:00, a wake-up call of 09:30 and a
  // group page of 10:00, missed between 08:30 and 11:00.
  MissedScan three_pages() {
    // The order of the pages matters: they appear on rows 5, 6 and 7, and the returned decisions
    // are compared in the same order. The entry and the wake-up call have different pager and
    // return numbers, so a mix-up of the two would show.
    MissedScan scan;
    scan.ran = true;
    scan.from = {2026, 12, 22, 8, 30, 0, 0};
    scan.to = {2026, 12, 22, 11, 0, 0, 0};
    scan.waiting = {
        item(MissedKind::Entry, "Anna Lindqvist", "5550001", 3, today(), "09:00", "5557777"),
        item(MissedKind::WakeUp, "Bert", "5550002", 2, today(), "09:30", "4444"),
        item(MissedKind::Group, "NIGHT SHIFT", "222", 4, today(), "10:00", "222"),
    };
    return scan;
  }
  // Counts snapshots from 0 in the order of the snapshot keys. The checked at() throws when a
  // snapshot was never taken, which fails the test instead of reading past the end.
  std::string at(std::size_t shot, int row, int col, int n) {
    return snapshots.at(shot).row_text(row).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(n));
  }
};

TEST_F(MissedScreenTest, TheListItsColumnsAndKeys) {
  // Snapshot 0 is the list as opened, 1 follows Down and Enter on the wake-up call, and 2 follows
  // K. Esc and N lead back to the list for snapshot 3, and the last Esc and Y end the screen.
  keys().push({kSnapshotKey, key::kDown, key::kEnter, kSnapshotKey, 'k', kSnapshotKey, key::kEsc, 'N',
               kSnapshotKey, key::kEsc, 'Y'});
  const std::vector<MissedDecision> decisions = missed_pages_screen(ctx, three_pages());
  ASSERT_EQ(snapshots.size(), 4u);
  EXPECT_EQ(rtrim(snapshots[0].row_text(1)),
            " No paging service ran from 12/22/2026 08:30 to 12/22/2026 11:00.");
  // Longer than the row: cut at the right edge.
  EXPECT_EQ(snapshots[0].row_text(2),
            " These pages fell due in that time. Enter changes what happens to the highlighte");
  EXPECT_EQ(snapshots[0].row_text(4),
            " Kind     Due              Name                      Pager #          Do        ");
  EXPECT_EQ(snapshots[0].at(4, 0).attr, colour_attr("W+/RB"));
  // The columns start at 1, 10, 27, 53 and 70 with one blank between them. The last is 10 wide and
  // so ends at column 79, the right edge.
  EXPECT_EQ(at(0, 5, 1, 8), "ENTRY   ");
  EXPECT_EQ(at(0, 5, 10, 16), "12/22/2026 09:00");
  EXPECT_EQ(at(0, 5, 27, 25), "Anna Lindqvist           ");
  EXPECT_EQ(at(0, 5, 53, 16), "5550001         ");
  EXPECT_EQ(at(0, 5, 70, 10), "Send late ");
  EXPECT_EQ(at(0, 6, 1, 6), "WAKEUP");
  EXPECT_EQ(at(0, 6, 70, 4), "Skip") << "the wake-up calls' policy";
  EXPECT_EQ(at(0, 7, 1, 5), "GROUP");
  EXPECT_EQ(at(0, 7, 70, 9), "Send late");
  // Column 40 lies in the name column, beyond the end of both names, so this also shows that the
  // highlight covers the padding.
  EXPECT_EQ(snapshots[0].at(5, 40).attr, f.console.colours().enhanced) << "the highlighted page";
  EXPECT_EQ(snapshots[0].at(6, 40).attr, f.console.colours().standard);
  EXPECT_EQ(rtrim(snapshots[0].row_text(21)), " Return number: 5557777   Entry: 3");
  EXPECT_EQ(rtrim(snapshots[0].row_text(23)),
            " Enter=change  S=all send late  K=all skip  F=all flag  Esc=done");
  // Enter on the wake-up call: Skip becomes Flag.
  EXPECT_EQ(at(1, 6, 70, 4), "Flag");
  // The highlight went down with the cursor and stays on the changed row after Enter. Row 21
  // follows it to the wake-up call's return number.
  EXPECT_EQ(snapshots[1].at(6, 40).attr, f.console.colours().enhanced);
  EXPECT_EQ(rtrim(snapshots[1].row_text(21)), " Return number: 4444   Entry: 2");
  // K: every page skipped.
  for (int r = 5; r <= 7; ++r) EXPECT_EQ(at(2, r, 70, 5), "Skip ") << r;
  EXPECT_EQ(rtrim(snapshots[2].row_text(24)), "Every waiting page: Skip");
  // "Continue?" answered No: the list again, as it was.
  EXPECT_EQ(at(3, 1, 1, 26), "No paging service ran from");
  for (int r = 5; r <= 7; ++r) EXPECT_EQ(at(3, r, 70, 5), "Skip ") << r;
  // K also replaced the Flag chosen for the wake-up call. The N at "Continue?" did not bring the
  // earlier choice back.
  EXPECT_EQ(decisions, std::vector<MissedDecision>(3, MissedDecision::Skip));
}

TEST_F(MissedScreenTest, AGroupShowsItsNameAndTheLettersSetEveryPage) {
  // End moves to the group page, whose detail line carries a name where the others have an entry
  // number. Of the two letters the later one wins: F flags the three pages, then S turns them to
  // Send late.
  keys().push({key::kEnd, kSnapshotKey, 'f', 's', key::kEsc, 'Y'});
  const auto decisions = missed_pages_screen(ctx, three_pages());
  EXPECT_EQ(rtrim(snapshots.at(0).row_text(21)), " Return number: 222   Group: NIGHT SHIFT");
  EXPECT_EQ(decisions, std::vector<MissedDecision>(3, MissedDecision::SendLate));
}

TEST_F(MissedScreenTest, ALongListScrolls) {
  MissedScan scan = three_pages();
  scan.waiting.clear();
  // Twenty pages do not fit on rows 5 to 19, which hold 15. End therefore shows Owner 6 to Owner
  // 20, PgUp moves the highlight 15 up to Owner 5, and Home returns to Owner 1.
  for (int n = 1; n <= 20; ++n)
    scan.waiting.push_back(item(MissedKind::Entry, ("Owner " + std::to_string(n)).c_str(), "555", 1,
                                today(), "09:00", "1"));
  keys().push({key::kEnd, kSnapshotKey, key::kPgUp, kSnapshotKey, key::kHome, kSnapshotKey, key::kEsc, 'Y'});
  missed_pages_screen(ctx, scan);
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(at(0, 19, 27, 8), "Owner 20");
  EXPECT_EQ(at(0, 5, 27, 8), "Owner 6 ");
  EXPECT_EQ(snapshots[0].at(19, 27).attr, f.console.colours().enhanced);
  EXPECT_EQ(snapshots[1].at(5, 27).attr, f.console.colours().enhanced) << "Owner 5, at the top";
  EXPECT_EQ(at(1, 5, 27, 8), "Owner 5 ");
  EXPECT_EQ(at(2, 5, 27, 8), "Owner 1 ");
}

TEST_F(MissedScreenTest, TheHelpTopicIs23WhileTheListIsShown) {
  int topic = 0;
  // The hot key runs while the list waits for a key, so it sees the topic in force at that moment.
  // After the call only the restored value would be left to read.
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) { topic = ctx.st.HELPME; });
  ctx.st.HELPME = 1;
  keys().push({C_ALT("Q"), key::kEsc, 'Y'});
  missed_pages_screen(ctx, three_pages());
  EXPECT_EQ(topic, 23);
  EXPECT_EQ(ctx.st.HELPME, 1);
}

// The list file's waiting rows, decided from Station Options.
struct WaitingPagesTest : MissedScreenTest {
  // Opened on the fixture's own directory, so the test and the screen work on one list file.
  MissedList list{ctx.dir, f.clock};
  std::vector<MissedItem> rows;
  // Must run before the screen is opened. The rows are kept so that a test can name one of them to
  // change_status. A failed ASSERT here leaves only this helper, not the test that called it.
  void listed() {
    MissedScan scan = three_pages();
    rows = scan.waiting;
    ASSERT_TRUE(list.add_new(rows, "desk1/pts/0"));
  }
  // Gives the statuses in file order, which need not be the order on the screen. It uses EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> statuses() {
    std::vector<MissedItem> all;
    EXPECT_TRUE(list.read_all(all));
    std::vector<std::string> out;
    for (const MissedItem& i : all) out.push_back(missed_status_text(i.status));
    return out;
  }
};

TEST_F(WaitingPagesTest, ContinueAnsweredNoChangesNothing) {
  listed();
  std::vector<std::string> seen;
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) { seen = statuses(); });
  // The wake-up call to be skipped; No, and a look at the file; then Yes.
  keys().push({kSnapshotKey, key::kDown, key::kEnter, key::kEnter, key::kEsc, 'N', C_ALT("Q"), key::kEsc, 'Y'});
  // Enter steps through the choices: from Flag, the first goes to Send late and the second to
  // Skip. The choice outlives the No, so the second Esc and Y apply it without another Enter.
  waiting_pages_screen(ctx);
  EXPECT_EQ(seen, (std::vector<std::string>{"WAITING", "WAITING", "WAITING"}));
  EXPECT_EQ(at(0, 5, 70, 4), "Flag") << "a waiting page starts on what holds it";
  // The two pages left on Flag stay WAITING in the file.
  EXPECT_EQ(statuses(), (std::vector<std::string>{"WAITING", "SKIPPED", "WAITING"}));
}

TEST_F(WaitingPagesTest, DecidedPagesOfTheLastWeekAreShownReadOnly) {
  listed();
  // Decides Anna's entry beforehand. It is first in the file but moves below the two waiting pages
  // on the screen, to row 7, where End finds it.
  ASSERT_TRUE(list.change_status(rows[0], MissedStatus::Waiting, MissedStatus::Skipped));
  keys().push({key::kEnd, key::kEnter, kSnapshotKey, 's', key::kEsc, 'Y'});
  waiting_pages_screen(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(at(0, 5, 1, 6), "WAKEUP") << "the waiting pages first";
  EXPECT_EQ(at(0, 7, 1, 5), "ENTRY");
  EXPECT_EQ(at(0, 7, 70, 7), "SKIPPED");
  EXPECT_EQ(rtrim(snapshots[0].row_text(24)), "Decided already: SKIPPED");
  // File order again: index 0 is the entry decided beforehand, which neither Enter nor S changed.
  // Index 1 is the wake-up call that S released.
  const auto after = statuses();
  EXPECT_EQ(after[0], "SKIPPED");
  EXPECT_NE(after[1], "WAITING") << "Send late";
}

TEST_F(MissedScreenTest, ThePolicyMenusSave) {
  ASSERT_TRUE(save_modem_settings(ctx));
  // Entries: Flag (its letter); wake-up calls: Esc keeps Skip; groups: one to the right.
  keys().push({kSnapshotKey, 'F', key::kEsc, key::kRight, key::kEnter});
  missed_policy_screen(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(at(0, 5, 1, 26), "Entries and their retries:");
  EXPECT_EQ(at(0, 5, 30, 11), " Send late ");
  // Column 31 is inside " Send late ", which starts at 30. The menu opens on the current policy,
  // which is why Esc keeps it and one step to the right means Skip.
  EXPECT_EQ(snapshots[0].at(5, 31).attr, f.console.colours().enhanced) << "the policy in force";
  EXPECT_EQ(at(0, 5, 42, 6), " Skip ");
  EXPECT_EQ(at(0, 5, 49, 6), " Flag ");
  std::vector<MemVar> vars;
  ASSERT_TRUE(read_mem_file(ctx.dir, kModemSettingsFile, vars));
  // Returns -1 for a missing name, which matches none of the expected policies and so fails the
  // check.
  auto saved = [&](const char* name) {
    for (const MemVar& v : vars)
      if (v.name == name) return v.value.num();
    return -1.0;
  };
  // The saved number is the choice's place in the menu, counted from 1: Skip is 2 and Flag is 3.
  EXPECT_EQ(saved("MOMISSENT"), 3);
  EXPECT_EQ(saved("MOMISSWAK"), 2);
  EXPECT_EQ(saved("MOMISSGRP"), 2);
  // Read from the live console, since the one snapshot was taken at the first menu, before these
  // two labels were checked.
  EXPECT_TRUE(f.console.cells().row_text(8).find("Wake-up calls:") != std::string::npos);
  EXPECT_TRUE(f.console.cells().row_text(11).find("Group pages:") != std::string::npos);
}

}  // namespace
}  // namespace zp
