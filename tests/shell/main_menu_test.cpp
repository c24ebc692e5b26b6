#include <gtest/gtest.h>

#include <vector>

#include "platform/keys.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "store/pager_store.h"
#include "support/station_fixture.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

// An empty pager table with its index, so that Activate Service runs (it
// then goes on until a key) and Pagers Database opens its screen.
struct MainMenuTest : ::testing::Test, test::StationFixture {
  MainMenuTest() {
    fix_run_time_settings(f.rt);
    EXPECT_TRUE(DbfTable::create(dir / kPagerTable, pager_fields(), &f.clock).ok());
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(dir / kPagerTable, OpenMode::Exclusive).ok());
    EXPECT_TRUE(a.create_index(dir / kPagerIndex, kPagerKey).ok());
  }
};

TEST_F(MainMenuTest, PromptsAndPaddedMessages) {
  f.keys.push(key::kEsc);
  EXPECT_TRUE(main_menu_pass(ctx));
  // The message row was shown for prompt 1 while the menu waited.
  for (const auto& p : kMainPrompts) {
    if (*p.message) {
      EXPECT_EQ(p.lead + std::string(p.message).size() + p.trail, 80u) << p.text;
    }
  }
  EXPECT_EQ(ctx.st.IX2, 0) << "Esc: the next pass starts on prompt 1";
  EXPECT_EQ(ctx.st.HELPME, 1);
}

TEST_F(MainMenuTest, MenuScreenLayout) {
  // Stop inside the menu with a hot key that copies the screen.
  SavedScreen seen;
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) { seen = f.console.save(); });
  f.keys.push({C_ALT("Q"), key::kEsc});
  main_menu_pass(ctx);
  auto row = [&](int r) { return seen.cells.row_text(r); };
  EXPECT_EQ(row(9).substr(31, 18), " Activate Service ");
  EXPECT_EQ(row(15).substr(31, 18), "    Terminate     ");
  EXPECT_EQ(row(14).substr(31, 18), std::string(18, ' ')) << "row 14 stays empty";
  EXPECT_EQ(row(2).substr(24, 23), "ZULMARK ZULPAGE TM 2.1s");
  EXPECT_EQ(row(24), std::string(23, ' ') + "Scan entries and dial Pagers as required" + std::string(17, ' '));
  EXPECT_EQ(seen.cells.at(0, 0).ch, 0xCE);
  EXPECT_EQ(seen.cells.at(0, 0).attr, colour_attr("B+"));
  EXPECT_EQ(seen.cells.at(1, 0).attr, colour_attr("B"));
  EXPECT_EQ(seen.cells.at(10, 31).attr, colour_attr("W/R"));
}

TEST_F(MainMenuTest, EveryMessageFillsRow24InTheMessageColour) {
  // A snapshot of row 24 while the highlight stands on each prompt.
  std::vector<SavedScreen> seen;
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) { seen.push_back(f.console.save()); });
  for (int i = 0; i < 5; ++i) f.keys.push({C_ALT("Q"), key::kDown});
  f.keys.push(key::kEsc);
  main_menu_pass(ctx);
  ASSERT_EQ(seen.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const MainPrompt& p = kMainPrompts[i];
    EXPECT_EQ(seen[i].cells.row_text(24), std::string(p.lead, ' ') + p.message + std::string(p.trail, ' '))
        << p.text;
    for (int c = 0; c < kCols; ++c)
      ASSERT_EQ(seen[i].cells.at(24, c).attr, colour_attr("W/R")) << p.text << " column " << c;
  }
}

TEST_F(MainMenuTest, LettersChooseAndTheHighlightComesBack) {
  struct Case {
    int key;
    int chosen;
    std::vector<int> screen_keys;  // what the chosen screen reads before it returns
  } cases[] = {{'D', 4, {key::kEsc}},  // the Data Files menu
               {'p', 2, {key::kEsc}},  // the browse screen's bar
               {'S', 3, {key::kEnter, key::kEsc, key::kEsc, key::kEnter, 'x'}},
               {'A', 1, {'x'}}};  // a key ends the service
  for (const auto& c : cases) {
    f.keys.push(c.key);
    for (int k : c.screen_keys) f.keys.push(k);
    EXPECT_TRUE(main_menu_pass(ctx));
    EXPECT_EQ(ctx.st.IX2, c.chosen) << static_cast<char>(c.key);
  }
  f.keys.push('T');
  EXPECT_FALSE(main_menu_pass(ctx)) << "Terminate leaves the loop";
}

TEST_F(MainMenuTest, NonStopTakesTheServiceAtOnceAndThenShowsTheMenu) {
  ctx.st.NONSTOP = 1;
  f.keys.push('x');  // ends the service
  EXPECT_TRUE(main_menu_pass(ctx));
  EXPECT_TRUE(f.keys.empty()) << "the service read the key";
  EXPECT_EQ(ctx.st.IX2, 1);
  EXPECT_EQ(ctx.st.NONSTOP, 0);
  f.keys.push(key::kEsc);
  EXPECT_TRUE(main_menu_pass(ctx));
  EXPECT_TRUE(f.keys.empty()) << "the second pass waited for a choice";
}

TEST_F(MainMenuTest, LockOpensWithEqualBlankPasswordsAndSwallowsOtherKeys) {
  f.console.set_colour("N/BG");
  f.console.say(5, 5, "interrupted screen");
  const SavedScreen before = f.console.save();
  f.keys.push(key::kEnter);                  // first password: blanks
  f.keys.push_after_ms(50, 'x');             // thrown away while locked
  f.keys.push_after_ms(50, key::kEsc);       // asks for the password
  f.keys.push_text("wrong");
  f.keys.push(key::kEnter);                  // not equal: locked again
  f.keys.push_after_ms(50, key::kEsc);
  f.keys.push(key::kEnter);                  // blanks again: equal
  EXPECT_TRUE(ZULPROGCOP(ctx));
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(f.console.cells(), before.cells) << "the screen comes back";
  EXPECT_EQ(f.console.standard(), colour_attr("W+/B")) << "ZULCOLORS on a colour display";
}

TEST_F(MainMenuTest, LockNeverShowsThePassword) {
  bool shown = false;
  f.keys.push_text("secret");
  f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) {
    shown = f.console.cells().row_text(1).find("secret") != std::string::npos;
  });
  f.keys.push({C_ALT("Q"), key::kEnter});
  f.keys.push_after_ms(20, key::kEsc);
  f.keys.push_text("secret");
  f.keys.push(key::kEnter);
  ZULPROGCOP(ctx);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace zp
