// The batch dialer: marking groups, the confirmation, the passes group by
// group in number order over the table in name order, Esc ending one
// group's pass only, deleted records and blank group numbers never dialed,
// the record pointer afterwards, and no index lock held over a call or a
// key look.
#include <gtest/gtest.h>

#include "groups/groups_fixture.h"
#include "groups/groups_links.h"
#include "support/index_probe.h"

namespace zp {
namespace {

using key::kDown;
using key::kEnter;
using key::kEsc;
using key::kRight;
using test::kSnapshotKey;

// Group n's prompt chosen from the highlight on group `from`.
std::vector<int> to_group(int from, int n) {
  std::vector<int> keys(static_cast<std::size_t>(n - from), kDown);
  keys.push_back(kEnter);
  return keys;
}

struct BatchDialerTest : test::GroupsFixture {
  BatchDialerTest() {
    name_group(2, "Day shift", "222");
    name_group(5, "Managers", "555");
  }
  // Marks groups 2 and 5, leaves the menu and answers the question.
  void mark_2_and_5(int answer) {
    for (int k : to_group(1, 2)) f.keys.push(k);
    for (int k : to_group(2, 5)) f.keys.push(k);
    f.keys.push({kEsc, answer});
  }
  // The delay ",," as the 9-character field stores it, blanks included.
  static std::string call(const char* pager, const char* number) {
    return std::string("ATDT") + pager + ",,       " + number + "#\r\r";
  }
};

TEST_F(BatchDialerTest, GroupsInNumberOrderMembersInNameOrderTwiceForAMemberOfBoth) {
  make_people({{"CLARK", "5553000", {2}},
               {"ADAMS", "5551000", {2, 5}},
               {"DAVIS", "5554000", {2}, true},  // deleted
               {"BAKER", "5552000", {5, 7}}});
  name_group(7, "Blank number", "");
  go("CLARK");
  mark_2_and_5(kEnter);
  EXPECT_TRUE(batch_dialer(ctx));
  const std::vector<std::string> expected = {
      call("5551000", "222"), call("5553000", "222"),  // group 2: ADAMS, CLARK
      call("5551000", "555"), call("5552000", "555"),  // group 5: ADAMS, BAKER
  };
  EXPECT_EQ(dialed(), expected);
  EXPECT_EQ(name(), "ADAMS") << "left on the first record";
  EXPECT_EQ(rtrim(ctx.st.NUMBERT.str()), "555");
  EXPECT_EQ(on_file("ADAMS", "DIALED1").num(), 0) << "nothing is written";
}

TEST_F(BatchDialerTest, ScreenMarksAndTheDialingScreen) {
  make_people({{"ADAMS", "5551000", {2}}});
  f.keys.push({kSnapshotKey, kDown, kEnter, kSnapshotKey, kDown, kEnter, kSnapshotKey,
               kEnter, kSnapshotKey, kEsc, kEnter});
  // The dialing screen while the call waits out its delay.
  f.display.keep_frames = true;
  batch_dialer(ctx);
  ASSERT_EQ(snapshots.size(), 4u);
  const Cells& s = snapshots[0];
  EXPECT_EQ(text(s, 1, 28, 23), "Batch Phone Call Dialer");
  EXPECT_EQ(s.at(8, 47).ch, 0xDA);
  EXPECT_EQ(s.at(16, 75).ch, 0xD9);
  EXPECT_EQ(text(s, 10, 49, 23), " To dial a group or set");
  EXPECT_EQ(text(s, 11, 49, 24), "of groups, highlight the");
  EXPECT_EQ(text(s, 12, 49, 24), " name of the group using");
  EXPECT_EQ(text(s, 13, 49, 25), "the arrow keys, the press");
  EXPECT_EQ(text(s, 14, 49, 25), "ENTER when you are ready.");
  EXPECT_EQ(text(s, 23, 29, 23), "  Press ESC to Continue");
  EXPECT_EQ(text(s, 6, 5, 27), pad_right(" Day shift", 27));
  EXPECT_EQ(ctx.st.HELPME, 13);
  EXPECT_EQ(text(snapshots[1], 6, 33, 4), "Dial");
  EXPECT_EQ(text(snapshots[2], 7, 33, 4), "Dial");
  EXPECT_EQ(snapshots[2].at(7, 5).attr, f.console.enhanced()) << "the highlight stays";
  EXPECT_EQ(text(snapshots[3], 7, 33, 4), "    ") << "Enter again takes the mark away";
  EXPECT_EQ(f.speaker.tones.size(), 3u);
  EXPECT_TRUE(shown_at(1, 1, "Batch dialing:"));
  EXPECT_TRUE(shown_at(3, 1, "Group..:" + pad_right("Day shift", 25)));
  EXPECT_TRUE(shown_at(23, 1, "Dialing: ADAMS"));
  EXPECT_EQ(dialed(), std::vector<std::string>{call("5551000", "222")});
}

// A member without a pager number costs the pass none of a call's waits
// (the delay, the hang-up): the group of one such member and one with a
// number takes the time of the one call.
TEST_F(BatchDialerTest, AMemberWithoutAPagerNumberIsPassedOverWithoutTheCallsWaits) {
  make_people({{"ADAMS", "", {2}}, {"BAKER", "5552000", {2, 5}}});
  go("ADAMS");
  auto run_group = [&](int n) {
    for (int k : to_group(1, n)) f.keys.push(k);
    f.keys.push({kEsc, kEnter});
    const std::int64_t start = f.clock.elapsed_us();
    EXPECT_TRUE(batch_dialer(ctx));
    return f.clock.elapsed_us() - start;
  };
  const std::int64_t with_adams = run_group(2);  // ADAMS passed over, BAKER called
  const std::int64_t baker_alone = run_group(5);
  EXPECT_EQ(dialed(), (std::vector<std::string>{call("5552000", "222"), call("5552000", "555")}));
  EXPECT_EQ(with_adams, baker_alone);
}

TEST_F(BatchDialerTest, EscEndsOnlyThePassOfTheGroupBeingDialed) {
  struct Case {
    int escs;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {call("5551000", "222"), call("5552000", "222"), call("5551000", "555"),
           call("5552000", "555")}},
      {1, {call("5551000", "222"), call("5551000", "555"), call("5552000", "555")}},
      {2, {call("5551000", "222"), call("5551000", "555")}},
  };
  make_people({{"ADAMS", "5551000", {2, 5}}, {"BAKER", "5552000", {2, 5}}});
  for (const auto& c : cases) {
    serial.events.clear();
    mark_2_and_5(kEnter);
    for (int i = 0; i < c.escs; ++i) f.keys.push(kEsc);  // read after a call, one per group
    batch_dialer(ctx);
    EXPECT_EQ(dialed(), c.expected) << c.escs << " Esc";
    EXPECT_TRUE(f.keys.empty());
  }
}

TEST_F(BatchDialerTest, NoAnswerNoMarkOrABlankNumberDialsNobody) {
  make_people({{"ADAMS", "5551000", {2, 5}}, {"BAKER", "5552000", {2, 5}}});
  go("BAKER");
  mark_2_and_5(kRight);  // " No "
  f.keys.push(kEnter);
  batch_dialer(ctx);
  EXPECT_TRUE(dialed().empty());
  EXPECT_EQ(name(), "BAKER") << "the pointer stays where it was";

  f.keys.push({kEsc, kEnter});  // nothing marked, yes
  batch_dialer(ctx);
  EXPECT_TRUE(dialed().empty());

  name_group(2, "Day shift", "");
  name_group(5, "Managers", "   ");
  mark_2_and_5(kEnter);
  batch_dialer(ctx);
  EXPECT_TRUE(dialed().empty());
  EXPECT_EQ(name(), "ADAMS");
}

TEST_F(BatchDialerTest, LongGroupNumberIsCutAt39BeforeTheHash) {
  make_people({{"ADAMS", "5551000", {2}}});
  name_group(2, "Day shift", "12345678901234567890");
  f.keys.push({kDown, kEnter, kEsc, kEnter});
  batch_dialer(ctx);
  EXPECT_EQ(dialed(), std::vector<std::string>{"ATDT5551000,,       1234567890123456789#\r\r"});
}

TEST_F(BatchDialerTest, NoIndexLockOverACallOrAKeyLookAndAMemberAddedMeanwhileIsCalled) {
  std::vector<test::Person> people = {{"ADAMS", "5551000", {2}}, {"CLARK", "5553000", {2}}};
  for (int i = 0; i < 300; ++i) people.push_back({"MILLER " + std::to_string(100 + i), "5559999", {}});
  make_people(people);
  go("ADAMS");
  test::IndexProbe probe(*this, table(), index());
  // While ADAMS is being called another station adds BAKER to group 2.
  probe.change_when([&] { return !serial.sends().empty() && name() == "ADAMS"; }, [](WorkArea& a) {
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("BAKER")},
                                 {"BEEP_PHONE", Value::text("5552000")},
                                 {"PDELAY", Value::text(",,")},
                                 {"PAGE_TAG2", Value::number(1)}}).ok());
  });
  for (int k : to_group(1, 2)) f.keys.push(k);
  f.keys.push({kEsc, kEnter});
  EXPECT_TRUE(batch_dialer(ctx));
  EXPECT_TRUE(probe.changed());
  EXPECT_GT(probe.looks, 300) << "a key look after every record";
  EXPECT_EQ(probe.refused, 0) << "an index lock was held over a call or a key look";
  const std::vector<std::string> expected = {call("5551000", "222"), call("5552000", "222"),
                                             call("5553000", "222")};
  EXPECT_EQ(dialed(), expected);
}

}  // namespace
}  // namespace zp
