// The membership screen: its texts and marks, toggles written to the file
// at once under the record lock, the lock released at the end, and a
// refused lock that opens nothing and changes nothing.
#include <gtest/gtest.h>

#include "groups/groups_fixture.h"
#include "groups/groups_links.h"
#include "store/other_station.h"

namespace zp {
namespace {

using key::kDown;
using key::kEnter;
using key::kEsc;
using test::kSnapshotKey;

constexpr int kPeekKey = -8;  // F9: reads the record from the file while the screen is open

// Each test starts with ADAMS in group 2 only, BAKER in none, and the work area on ADAMS, whose
// record number the tests take from area().recno().
struct MembershipTest : test::GroupsFixture {
  MembershipTest() {
    make_people({{"ADAMS", "5551000", {2}}, {"BAKER", "5552000", {}}});
    name_group(1, "Night shift", "111");
    name_group(2, "Day shift", "222");
    go("ADAMS");
    // The handler goes through on_file, which opens the table a second time, so a peek holds what
    // has reached the file and not what the screen keeps in memory.
    f.rt.bind_key(kPeekKey, [this](const std::string&, int, const std::string&) {
      peeks.push_back({on_file("ADAMS", "PAGE_TAG1").num(), on_file("ADAMS", "PAGE_TAG2").num()});
    });
  }
  std::vector<std::pair<double, double>> peeks;
};

TEST_F(MembershipTest, TextsMarksAndTheMenuOfTheGroups) {
  // The odd value goes in under a lock of its own, released before the call so that the screen can
  // take the record lock itself.
  ASSERT_TRUE(area().lock_record().ok());
  ASSERT_TRUE(area().put("PAGE_TAG3", Value::number(7)).ok());
  ASSERT_TRUE(area().unlock().ok());
  f.console.say(0, 0, "browse screen");
  const std::string before = f.dump();
  // Keys are queued beforehand because the call returns only when the screen is left; the snapshot
  // key keeps a picture of the open screen, which is gone by the time the checks run.
  f.keys.push({kSnapshotKey, kEsc});
  EXPECT_TRUE(group_memberships(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  EXPECT_EQ(text(s, 1, 30, 20), "Tag Group Membership");
  EXPECT_EQ(text(s, 2, 22, 39), "Batch phone calls to a group of people.");
  EXPECT_EQ(text(s, 3, 5, 70), std::string(70, '\xCD')) << "a one-row double frame is a line";
  // 0xDA and 0xD9 are the CP437 single-line corners, top left and bottom right, so the help box
  // spans rows 8 to 16 and columns 47 to 75.
  EXPECT_EQ(s.at(8, 47).ch, 0xDA);
  EXPECT_EQ(s.at(16, 75).ch, 0xD9);
  EXPECT_EQ(text(s, 10, 49, 25), " To assign this person to");
  EXPECT_EQ(text(s, 11, 49, 24), "  a group, highlight the");
  EXPECT_EQ(text(s, 12, 49, 24), " name of the group using");
  EXPECT_EQ(text(s, 13, 49, 25), "the arrow keys, the press");
  EXPECT_EQ(text(s, 14, 49, 25), "ENTER. To exit, press ESC");
  EXPECT_EQ(text(s, 24, 29, 26), "Press ESC to Exit and Save");
  // Group n stands on row 4 + n. The name takes 27 columns from column 5 and a blank follows, so
  // the mark starts at 5 + 27 + 1 = 33, where the other checks read its 12 characters.
  EXPECT_EQ(text(s, 5, 5, 40), pad_right(" Night shift", 27) + " Not a member");
  EXPECT_EQ(text(s, 6, 5, 40), pad_right(" Day shift", 27) + " Member      ");
  EXPECT_EQ(text(s, 7, 33, 12), "Not a member") << "a value other than 0 or 1";
  EXPECT_EQ(text(s, 22, 5, 27), std::string(27, ' ')) << "group 18 without a name";
  EXPECT_EQ(s.at(5, 5).attr, f.console.enhanced()) << "the highlight starts on group 1";
  EXPECT_EQ(ctx.st.HELPME, 11);
  EXPECT_EQ(f.dump(), before) << "the screen comes back";
}

TEST_F(MembershipTest, EachToggleIsOnTheFileAtOnceAndTheHighlightStaysOnTheGroup) {
  const std::uint32_t adams = area().recno();
  // Starting from tags (0, 1), the peeks after each toggle must read (1, 1), (0, 1) and (0, 0);
  // peeking before Esc shows that the writes do not wait for the exit.
  f.keys.push({kEnter, kPeekKey,         // group 1 on
               kEnter, kPeekKey,         // and off again
               kDown, kEnter, kPeekKey,  // group 2 off
               kSnapshotKey, kEsc});
  group_memberships(ctx);
  ASSERT_EQ(peeks.size(), 3u);
  EXPECT_EQ(peeks[0], std::make_pair(1.0, 1.0));
  EXPECT_EQ(peeks[1], std::make_pair(0.0, 1.0));
  EXPECT_EQ(peeks[2], std::make_pair(0.0, 0.0));
  EXPECT_EQ(text(snapshots[0], 5, 33, 12), "Not a member");
  EXPECT_EQ(text(snapshots[0], 6, 33, 12), "Not a member");
  // Row 6 is group 2, the last one toggled: redrawing the marks must not send the highlight back
  // to group 1.
  EXPECT_EQ(snapshots[0].at(6, 5).attr, f.console.enhanced());
  // Three toggles give three tones, whether the membership goes on or off.
  ASSERT_EQ(f.speaker.tones.size(), 3u);
  for (const auto& t : f.speaker.tones) {
    EXPECT_EQ(t.hz, 1000);
    EXPECT_EQ(t.ms, 55) << "one clock tick";
  }
  EXPECT_EQ(on_file("ADAMS", "PAGE_TAG2").num(), 0) << "Esc undoes nothing";
  EXPECT_TRUE(free_for_others(adams)) << "the lock is released at the end";
}

TEST_F(MembershipTest, OddValueBecomesAMemberAndTheScreenShowsWhatTheFileHolds) {
  // Another station changed the record after this one read it.
  {
    // This station's work area was positioned while the tags were 0 and 1; the file now holds 5
    // and 0, so a screen drawn from the earlier values would differ from the file for group 2.
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
    ASSERT_TRUE(other.go_to(area().recno()).ok());
    ASSERT_TRUE(other.lock_record().ok());
    ASSERT_TRUE(other.put("PAGE_TAG1", Value::number(5)).ok());
    ASSERT_TRUE(other.put("PAGE_TAG2", Value::number(0)).ok());
    ASSERT_TRUE(other.unlock().ok());
  }
  // The first picture shows the marks before any toggle, the second after Enter on group 1, where
  // 5 counts as not a member and so turns into 1.
  f.keys.push({kSnapshotKey, kEnter, kSnapshotKey, kEsc});
  group_memberships(ctx);
  EXPECT_EQ(text(snapshots[0], 6, 33, 12), "Not a member") << "read again under the lock";
  EXPECT_EQ(text(snapshots[1], 5, 33, 12), "Member      ");
  EXPECT_EQ(on_file("ADAMS", "PAGE_TAG1").num(), 1);
  // Toggling group 1 must not write the earlier 1 of group 2 back over the other station's 0.
  EXPECT_EQ(on_file("ADAMS", "PAGE_TAG2").num(), 0);
}

TEST_F(MembershipTest, RefusedLockOpensNothingAndChangesNothing) {
  f.console.say(0, 0, "browse screen");
  const std::string before = f.dump();
  test::OtherStation holder = test::OtherStation::locking(table(), area().recno());
  f.keys.push({'Q'});  // QUIT in the busy dialog
  // The result is true here as well, so it does not tell a refused lock from an edit; the
  // unchanged screen and file do.
  EXPECT_TRUE(group_memberships(ctx));
  EXPECT_EQ(f.dump(), before);
  // An empty queue proves that the busy dialog came up and took the Q.
  EXPECT_TRUE(f.keys.empty());
  holder.release();
  EXPECT_EQ(on_file("ADAMS", "PAGE_TAG2").num(), 1);
  EXPECT_EQ(on_file("ADAMS", "PAGE_TAG1").num(), 0);
}

TEST_F(MembershipTest, RecordDeletedByAnotherStationIsNotEdited) {
  {
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
    ASSERT_TRUE(other.go_to(area().recno()).ok());
    ASSERT_TRUE(other.lock_record().ok());
    ASSERT_TRUE(other.delete_record().ok());
    ASSERT_TRUE(other.unlock().ok());
  }
  // If the menu opened after all, this Enter would set group 1, which the last check would find as
  // 1 in the file.
  f.keys.push({kSnapshotKey, kEnter});  // the message's key; an Enter in a menu would toggle
  EXPECT_TRUE(group_memberships(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 24, 0, 18), "No record selected");
  EXPECT_TRUE(f.keys.empty());
  // The record is reached by its number, so the check does not rest on finding a deleted record by
  // name.
  WorkArea other(&f.clock);
  ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
  ASSERT_TRUE(other.go_to(area().recno()).ok());
  EXPECT_EQ(other.get("PAGE_TAG1").num(), 0);
}

}  // namespace
}  // namespace zp
