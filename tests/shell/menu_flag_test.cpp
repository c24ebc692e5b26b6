/*
 * Checks the box that the main menu draws on rows 18 to 21 when the self-test page or the
 * missed-pages list needs attention. The tests write a settings file or a list into the station's
 * directory, run menu passes, and compare the screen copied while the menu waited. The cell at row
 * 18, column 10 tells the two outcomes apart: 0xDA is the corner of the box, 0xCE the stripes
 * behind it. The expected lines hold only while the fake clock stands within the first seconds
 * after 10:00.
 */
#include "shell/menu_flag.h"

#include <gtest/gtest.h>

#include <functional>

#include "journal/missed_pages.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "runtime/values/colour.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "support/station_fixture.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

// The main menu over passes, with the settings file and the missed-pages
// list written as another station writes them. The fakes' clock stands at
// 10:00 on 12/22/2026.
struct MenuFlagTest : ::testing::Test, test::StationFixture {
  // Shared by the passes of one test, so a later pass also shows that nothing kept from an earlier
  // one hides a change.
  MenuFlag flag;

  MenuFlagTest() { fix_run_time_settings(f.rt); }

  Date today() { return f.rt.today(); }

  // Another station's settings file: the defaults with these changes.
  void settings_elsewhere(const std::function<void(ModemSettings&)>& change) {
    // Starts from the defaults at each call, so earlier changes do not add up. The station's own
    // settings in ctx stay as they were; a pass can learn of the change only from the file.
    ModemSettings other;
    change(other);
    VarStore vars;
    bind_modem_settings(vars, other);
    ASSERT_TRUE(vars.save(ctx.dir, kModemSettingsFile, "MO*"));
    f.clock.advance_ms(1000);  // a later time stamp
  }
  void test_made(Date day, const char* time, const char* result, const char* at = "09:00") {
    settings_elsewhere([&](ModemSettings& mo) {
      mo.MOHBON = 1;
      mo.MOHBPAGER = "5550100";
      mo.MOHBTIME = at;
      mo.MOHBLAST = day;
      mo.MOHBLTIME = time;
      mo.MOHBRES = result;
      mo.MOHBSTAT = "desk2/pts/1";
    });
  }

  // The screen of one main-menu pass while it waits for the choice.
  Cells pass() {
    Cells seen;
    // The handler refers to this call's local, so each pass binds it anew before the key is
    // pushed. The hot key must come before Esc, which ends the pass.
    f.rt.bind_key(C_ALT("Q"), [&](const std::string&, int, const std::string&) { seen = f.console.cells(); });
    f.keys.push({C_ALT("Q"), key::kEsc});
    main_menu_pass(ctx, flag);
    return seen;
  }
};

TEST_F(MenuFlagTest, WithNothingToSayTheMenuIsAsAlways) {
  const Cells plain = pass();  // no settings file, no list
  EXPECT_EQ(plain.at(18, 10).ch, 0xCE) << "the stripes";
  test_made(today(), "09:00:05", "SENT");
  ASSERT_TRUE(create_missed_table(resolve(ctx.dir, kMissedTable), &f.clock));  // an empty list
  const Cells quiet = pass();
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(quiet.row_text(r), plain.row_text(r)) << "row " << r;
  for (int r = 17; r <= 22; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(quiet.at(r, c).attr, plain.at(r, c).attr) << r << "," << c;
}

TEST_F(MenuFlagTest, AFailedTestOfAnotherStationShowsAtTheNextPass) {
  test_made(today(), "09:00:05", "SENT");
  EXPECT_EQ(pass().at(18, 10).ch, 0xCE);
  test_made(today(), "09:00:05", "BUSY");
  const Cells seen = pass();
  EXPECT_EQ(seen.row_text(19).substr(12, 45), "Self-test page FAILED 12/22/2026 09:00: BUSY ");
  EXPECT_EQ(seen.at(18, 10).ch, 0xDA);
  EXPECT_EQ(seen.at(21, 69).ch, 0xD9);
  // With no missed pages the second text row is blank, over the 58 columns 11 to 68 between the
  // borders.
  EXPECT_EQ(seen.row_text(20).substr(11, 58), std::string(58, ' '));
  EXPECT_EQ(seen.at(19, 12).attr, colour_attr("W+/R"));
  EXPECT_EQ(seen.at(20, 40).attr, colour_attr("W+/R"));
  EXPECT_EQ(seen.at(17, 10).ch, 0xCE) << "nothing outside the box";
  EXPECT_EQ(seen.at(22, 10).ch, 0xCE);
  EXPECT_EQ(seen.at(19, 9).ch, 0xCE);
  EXPECT_EQ(seen.at(19, 70).ch, 0xCE);
}

TEST_F(MenuFlagTest, AMonochromeDisplayShowsTheBoxInBlackOnWhite) {
  f.display.colour = false;
  test_made(today(), "09:00:05", "NO MODEM");
  const Cells seen = pass();
  EXPECT_EQ(rtrim(seen.row_text(19).substr(12, 57)), "Self-test page FAILED 12/22/2026 09:00: NO MODEM");
  EXPECT_EQ(seen.at(19, 12).attr, colour_attr("N/W"));
  EXPECT_EQ(seen.at(18, 10).attr, colour_attr("N/W"));
}

struct LineCase {
  const char* what;
  int last;  // days before today
  const char* time;
  const char* result;
  const char* at;  // MOHBTIME
  const char* row19;
};

TEST_F(MenuFlagTest, TheLinesOfTheTestAt10) {
  // The cases stand on both sides of two limits. At 10:00 a dial begun at 09:49 is 11 minutes old
  // and counts as interrupted, one begun at 09:51 is not yet. A test due at 09:44 is 16 minutes
  // late and reported, one due at 09:46 is 14 minutes late and is not.
  const LineCase cases[] = {
      {"dialed", 0, "09:00:05", "DIALED", "09:00", ""},
      {"a station killed while dialing", 0, "09:49:00", "DIALING", "09:00",
       "Self-test page FAILED 12/22/2026 09:49: INTERRUPTED"},
      {"still dialing", 0, "09:51:00", "DIALING", "09:00", ""},
      {"overdue by 16 minutes", 1, "09:44:05", "SENT", "09:44",
       "Self-test page overdue since 12/22/2026 09:44"},
      {"late by 14 minutes", 1, "09:46:05", "SENT", "09:46", ""},
  };
  for (const LineCase& c : cases) {
    test_made(Date{today().jdn - c.last}, c.time, c.result, c.at);
    const Cells seen = pass();
    if (*c.row19)
      EXPECT_EQ(rtrim(seen.row_text(19).substr(12, 57)), c.row19) << c.what;
    else
      EXPECT_EQ(seen.at(18, 10).ch, 0xCE) << c.what;
  }
}

TEST_F(MenuFlagTest, MissedPagesWaitingKeepARowBesideTheTest) {
  // Today's 09:00 test is an hour late as well, but the failure of three days ago takes the row,
  // with its own date.
  test_made(Date{today().jdn - 3}, "09:00:05", "BUSY");
  MissedList list(ctx.dir, f.clock);
  std::vector<MissedItem> items(2);
  items[0].name = "Anna";
  items[0].due_date = items[1].due_date = today();
  items[0].due_time = items[1].due_time = "08:00";
  items[1].name = "Bert";
  ASSERT_TRUE(list.add_new(items, "desk1/pts/0"));
  Cells seen = pass();
  EXPECT_EQ(rtrim(seen.row_text(19).substr(12, 57)), "Self-test page FAILED 12/19/2026 09:00: BUSY");
  EXPECT_EQ(rtrim(seen.row_text(20).substr(12, 57)), "Missed pages wait for a decision: 2 (Alt-E)");
  ASSERT_TRUE(list.change_status(items[0], MissedStatus::Waiting, MissedStatus::Skipped));
  f.clock.advance_ms(1000);
  seen = pass();
  EXPECT_EQ(rtrim(seen.row_text(20).substr(12, 57)), "Missed pages wait for a decision: 1 (Alt-E)");
}

}  // namespace
}  // namespace zp
