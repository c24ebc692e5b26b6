/*
 * Checks a scrolling pick list on a fake console: scripted keys move the bar, and the result is
 * the item's number from 1, or 0 for Esc or an empty list. A hot-key handler records the window as
 * text in mid-run, which lets a test compare scrolling and highlight together.
 */
#include "runtime/widgets/pick_list.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/fakes.h"

namespace zp {
namespace {

// Ten names for a window of four rows. BRAVO.TXT stands last, out of order, so the two names with
// B lie far apart.
const std::vector<std::string> kFiles = {"ALPHA.TXT", "BETA.TXT",  "CHARLIE.TXT", "DELTA.TXT",
                                         "ECHO.TXT",  "FOX.TXT",   "GOLF.TXT",    "HOTEL.TXT",
                                         "INDIA.TXT", "BRAVO.TXT"};

struct PickFixture : ::testing::Test {
  test::FakeRuntime f;
  Runtime& rt = f.rt;
  std::vector<std::string> snapshots;  // rows 5-8, cols 2-13, at each Alt+Q
  void SetUp() override {
    rt.con.set_colour("W/N,N/W");
    rt.con.clear();
    rt.bind_key(key::alt('Q'), [this](const std::string&, int, const std::string&) {
      std::string s;
      for (int r = 5; r <= 8; ++r) {
        s += f.text(r, 2, 12);
        // Marks the highlighted row with an asterisk behind its twelve columns of text.
        s += f.attr(r, 2) == rt.con.enhanced() ? "*" : " ";
        s += "|";
      }
      snapshots.push_back(s);
    });
  }
  int pick(std::initializer_list<int> keys, int start = 1) {
    f.keys.push(keys);
    const int choice = pick_list(rt, 5, 2, 8, 13, kFiles, start);
    EXPECT_TRUE(f.keys.empty());
    return choice;
  }
};

TEST_F(PickFixture, ScrollsWhenThereAreMoreItemsThanRows) {
  const int q = key::alt('Q');
  // Four Downs lead to item 5, one more than fits, so the list moves up by one row; End then shows
  // items 7 to 10.
  EXPECT_EQ(pick({q, key::kDown, key::kDown, key::kDown, key::kDown, q, key::kEnd, q, key::kEnter}), 10);
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(snapshots[0], "ALPHA.TXT   *|BETA.TXT     |CHARLIE.TXT  |DELTA.TXT    |");
  EXPECT_EQ(snapshots[1], "BETA.TXT     |CHARLIE.TXT  |DELTA.TXT    |ECHO.TXT    *|");
  EXPECT_EQ(snapshots[2], "GOLF.TXT     |HOTEL.TXT    |INDIA.TXT    |BRAVO.TXT   *|");
  EXPECT_EQ(f.console.cursor().row, 8);
  EXPECT_EQ(f.console.cursor().col, 2);
}

TEST_F(PickFixture, PagesHomeLettersAndEsc) {
  EXPECT_EQ(pick({key::kPgDn, key::kEnter}), 5);
  // A page is four items: 1, 5, 9, and then the end of the list at 10.
  EXPECT_EQ(pick({key::kPgDn, key::kPgDn, key::kPgDn, key::kEnter}), 10);
  EXPECT_EQ(pick({key::kPgUp, key::kEnter}, 7), 3);
  EXPECT_EQ(pick({key::kHome, key::kUp, key::kEnter}, 6), 1);
  EXPECT_EQ(pick({'b', key::kEnter}), 2) << "a letter moves to the next item beginning with it";
  EXPECT_EQ(pick({'b', 'B', key::kEnter}), 10);
  EXPECT_EQ(pick({'b', 'b', 'b', key::kEnter}), 2) << "and round again";
  EXPECT_EQ(pick({key::kDown, key::kEsc}), 0);
  EXPECT_EQ(pick({key::kEnter}, 9), 9);
}

TEST_F(PickFixture, EmptyListGivesZeroWithoutWaiting) {
  // No key is queued, so the result cannot depend on one.
  EXPECT_EQ(pick_list(rt, 5, 2, 8, 13, {}), 0);
}

TEST_F(PickFixture, ShortListLeavesTheOtherRowsBlankAndServesHotKeys) {
  f.keys.push({key::alt('Q'), key::kDown, key::kDown, key::kEnter});
  EXPECT_EQ(pick_list(rt, 5, 2, 8, 13, {"ONE.TXT", "TWO.TXT"}), 2);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0], "ONE.TXT     *|TWO.TXT      |             |             |");
}

}  // namespace
}  // namespace zp
