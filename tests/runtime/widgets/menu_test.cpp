/*
 * Drives the text menu with scripted keys on a fake console, then checks the returned choice, the
 * highlight, the message row and the hot keys. Most tests queue keys through the fixture's `run`,
 * which calls `menu_to` on one shared prompt list. `menu_choice` is checked separately because it
 * also reports whether the bar was moved. Settings and the key queue last for a whole test, so
 * what one call changes or leaves unread reaches the next.
 */
#include "runtime/widgets/menu.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "runtime/values/value.h"
#include "support/fakes.h"

namespace zp {
namespace {

// The choice is the 1-based position in this list, not the screen row: row 14 is skipped, so the
// prompt on row 15 is choice 6.
const std::vector<Prompt> kMainMenu = {
    {9, 31, " Activate Service ", "Scan entries and dial Pagers as required"},
    {10, 31, " Pagers Database  ", "Pager owners, phone numbers, date and time to page person"},
    {11, 31, "  Software Setup  ", "COM port of Modem, tones, graphics, etc.."},
    {12, 31, "    Data Files    ", "Backup, restore, cleanup"},
    {13, 31, "  Paging Groups   ", "Define Tag groups and numbers"},
    {15, 31, "    Terminate     ", ""},
};

struct MenuFixture : ::testing::Test {
  test::FakeRuntime f;
  // Refers into `f`, so it must be declared after it.
  Runtime& rt = f.rt;
  void SetUp() override {
    rt.set.message_row = 24;
    rt.set.message_centre = false;
    rt.set.wrap = true;
    rt.con.set_colour("W/R,N/W");
    rt.con.clear();
  }
  int run(std::initializer_list<int> keys, int start = 1) {
    f.keys.push(keys);
    const int choice = menu_to(rt, kMainMenu, start, "IX2");
    // A menu that ends early would leave keys for the next `run` of the same test, so leftovers
    // are reported here.
    EXPECT_TRUE(f.keys.empty()) << "the menu ended before all keys were used";
    return choice;
  }
};

TEST_F(MenuFixture, LetterChoosesTheFirstPromptBeginningWithIt) {
  struct Case {
    int key;
    int choice;
  } cases[] = {{'A', 1}, {'p', 2}, {'P', 2}, {'s', 3}, {'D', 4}, {'t', 6}, {'a', 1}};
  // No Enter is queued, so the letter alone must end the menu. Case and leading blanks don't
  // count, and the search starts at the top: 'p' from prompt 4 gives 2, not the nearer 5.
  for (const auto& c : cases) EXPECT_EQ(run({c.key}, 4), c.choice) << char(c.key);
  EXPECT_EQ(run({'x', 'g', key::kEnter}, 3), 3) << "letters no prompt begins with do nothing";
}

TEST_F(MenuFixture, ArrowsWrapOnlyWhenWrapIsOn) {
  EXPECT_EQ(run({key::kUp, key::kEnter}, 1), 6);
  EXPECT_EQ(run({key::kDown, key::kEnter}, 6), 1);
  // Right and Left act as Down and Up: 1, 2, 3, 4, back to 3.
  EXPECT_EQ(run({key::kDown, key::kDown, key::kRight, key::kLeft, key::kEnter}, 1), 3);
  rt.set.wrap = false;
  EXPECT_EQ(run({key::kUp, key::kEnter}, 1), 1);
  // PgDn accepts like Enter; PgUp does the same below.
  EXPECT_EQ(run({key::kDown, key::kPgDn}, 6), 6);
}

TEST_F(MenuFixture, HomeEndEscAndTheStartValue) {
  EXPECT_EQ(run({key::kEnd, key::kEnter}, 2), 6);
  EXPECT_EQ(run({key::kHome, key::kPgUp}, 5), 1);
  EXPECT_EQ(run({key::kDown, key::kEsc}, 2), 0);
  EXPECT_EQ(run({key::kEnter}, 4), 4);
  EXPECT_EQ(run({key::kEnter}, 0), 1) << "a start outside the list gives the first prompt";
  EXPECT_EQ(run({key::kEnter}, 9), 1);
  // Queued directly because `run` would fail on the key that must stay unread.
  f.keys.push(key::kEnter);
  EXPECT_EQ(menu_to(rt, {}, 1), 0) << "an empty menu takes no key";
  EXPECT_EQ(f.keys.pending(), 1u);
}

TEST_F(MenuFixture, HighlightCursorAndMessagesFollowTheBar) {
  std::vector<std::string> messages;
  // The handler runs while the menu is waiting, so it can sample the screen between moves.
  rt.bind_key(key::alt('Q'), [&](const std::string&, int, const std::string& var) {
    EXPECT_EQ(var, "IX2");
    messages.push_back(f.row(24));
    const int row = f.console.cursor().row;
    EXPECT_EQ(f.console.cursor().col, 31);
    EXPECT_EQ(f.attr(row, 31), rt.con.enhanced());
    for (const Prompt& p : kMainMenu) {
      if (p.row != row) {
        EXPECT_EQ(f.attr(p.row, p.col), rt.con.standard()) << p.text;
      }
    }
  });
  const int q = key::alt('Q');
  // The bar is on prompts 1, 2, 6 and 4 at the four samples; 6 has no message.
  EXPECT_EQ(run({q, key::kDown, q, key::kEnd, q, key::kUp, key::kUp, q, key::kEnter}, 1), 4);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], pad_right("Scan entries and dial Pagers as required", 80));
  EXPECT_EQ(messages[1], pad_right("Pager owners, phone numbers, date and time to page person", 80));
  EXPECT_EQ(messages[2], std::string(80, ' ')) << "a prompt without a message clears the old one";
  EXPECT_EQ(messages[3], pad_right("Backup, restore, cleanup", 80));
  EXPECT_EQ(f.attr(12, 31), rt.con.enhanced()) << "the chosen prompt stays highlighted";
  EXPECT_EQ(f.text(12, 31, 18), "    Data Files    ");

  rt.set.message_centre = true;
  rt.con.clear();
  run({key::kEnter}, 4);
  // The text has 24 characters: (80 - 24) / 2 = 28 blanks on each side, so it ends at column 52.
  EXPECT_EQ(f.row(24), pad_left("Backup, restore, cleanup", 52) + std::string(28, ' '));

  rt.set.message_row = 0;
  rt.con.clear();
  run({key::kEnter}, 4);
  EXPECT_EQ(f.row(24), std::string(80, ' ')) << "no message row, no messages";
  // Zero switches messages off rather than naming the top row.
  EXPECT_EQ(f.row(0), std::string(80, ' '));
}

// A message stands alone on its row, whatever longer text stood there; a
// menu without messages leaves the row as the screen drew it.
TEST_F(MenuFixture, AMessageReplacesTheWholeMessageRow) {
  const std::string before = pad_right("Change person's information", 80);
  struct Case {
    const char* what;
    std::vector<Prompt> prompts;
    bool centre;
    std::string row;
  } cases[] = {
      {"a shorter message", {{7, 12, " LPT1 ", "Normal"}, {8, 12, " LPT2 ", ""}}, false,
       pad_right("Normal", 80)},
      {"centred", {{7, 12, " LPT1 ", "Normal"}}, true, pad_right(pad_left("Normal", 43), 80)},
      {"no messages", {{7, 12, " LPT1 ", ""}, {8, 12, " LPT2 ", ""}}, false, before},
  };
  for (const auto& c : cases) {
    rt.con.clear();
    rt.set.message_centre = c.centre;
    // Drawn after the clear and before the menu, so the row shows what the menu itself did to it.
    rt.con.say(24, 0, before);
    f.keys.push(key::kEnter);
    EXPECT_EQ(menu_to(rt, c.prompts, 1), 1) << c.what;
    EXPECT_EQ(f.row(24), c.row) << c.what;
  }
}

TEST_F(MenuFixture, MenuChoiceSaysWhetherTheHighlightWasMoved) {
  struct Case {
    std::vector<int> keys;
    // `moved` records that a key moved the bar, not where it ended: Down then Up returns to 2 and
    // still counts, and Esc keeps it although the choice is 0.
    MenuChoice want;
  } cases[] = {
      {{key::kEnter}, {2, false}},
      {{key::kEsc}, {0, false}},
      {{key::kDown, key::kEnter}, {3, true}},
      {{key::kDown, key::kUp, key::kEnter}, {2, true}},
      {{'P'}, {2, true}},  // the letter of the prompt it opened on
      {{key::kUp, key::kEsc}, {0, true}},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) f.keys.push(k);
    const MenuChoice got = menu_choice(rt, kMainMenu, 2);
    EXPECT_EQ(got.choice, c.want.choice) << c.keys.size() << " keys, first " << c.keys[0];
    EXPECT_EQ(got.moved, c.want.moved) << c.keys.size() << " keys, first " << c.keys[0];
  }
}

TEST_F(MenuFixture, HotKeysRunInsideTheMenu) {
  int served = 0;
  rt.bind_key(key::alt('C'), [&](const std::string&, int, const std::string&) {
    const SavedScreen saved = rt.con.save();
    rt.con.clear();
    rt.con.say(5, 5, "calendar");
    ++served;
    // The handler cleared the whole screen, so it puts the menu back before the next key is read.
    rt.con.restore(saved);
  });
  EXPECT_EQ(run({key::alt('C'), key::kDown, key::kEnter}, 1), 2);
  EXPECT_EQ(served, 1);
  EXPECT_EQ(f.text(9, 31, 18), " Activate Service ");
}

}  // namespace
}  // namespace zp
