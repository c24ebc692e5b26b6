// The delay menus on a pager table: where the highlight starts, what each
// way out stores in the record and in MPDELAY, and the menu's layout.
#include <gtest/gtest.h>

#include "modem/delay_menu.h"
#include "runtime/values/colour.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using namespace key;

// Gives each test a pager table made from one name and opened in area(), the work area whose
// current record the menus work on. Tests queue keys beforehand; the snapshot key among them
// records screen and cursor at that moment.
struct DelayMenu : test::StoreFixture {
  DelayMenu() {
    make_table({"ADAMS"});
    open();
  }
  // Stores a delay in the record as another screen left it, and locks it as
  // the record editor does.
  void stored(const std::string& commas, const std::string& seconds) {
    // The lock stays held on return, because SET_DELAY changes only a locked record. Tests release
    // it themselves before they read the file.
    ASSERT_TRUE(area().lock_record().ok());
    ASSERT_TRUE(area().put("PDELAY", Value::text(commas)).ok());
    ASSERT_TRUE(area().put("SECDELAY", Value::text(seconds)).ok());
    ASSERT_TRUE(area().commit().ok());
  }
  // The record as the file holds it, read by another work area.
  std::string on_file(const char* field) {
    WorkArea other(&f.clock);
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(other.use(table(), OpenMode::Shared).ok());
    return other.get(field).str();
  }
  // The delay prompt highlighted in a snapshot: the menu's cursor row.
  int highlighted_row(std::size_t snapshot) const { return cursors.at(snapshot).row; }
};

TEST_F(DelayMenu, RecordMenuStartsOnTheStoredDelayAndStoresTheChoice) {
  struct Case {
    const char *commas, *seconds;  // stored before
    std::vector<int> keys;
    int start_row;
    const char *pdelay, *secdelay, *mpdelay;  // after (PDELAY as stored, width 9)
  };
  // A comma stands for 2 seconds, and the rows run from 4 seconds on row 7 to Automatic on row 15,
  // so " 8" starts on 7 + (8 - 4) / 2 = 9. The seconds field decides: six commas with "xx" still
  // start on 10 seconds. 'A' and '1' choose without Enter, '1' taking the topmost prompt that
  // begins with 1.
  const Case cases[] = {
      {",,,,", " 8", {kEnter}, 9, ",,,,     ", " 8", ",,,,"},
      {"", "", {kEnter}, 10, ",,,,,    ", "10", ",,,,,"},
      {",,,,,,", "xx", {kEnter}, 10, ",,,,,    ", "10", ",,,,,"},
      {"@", "AT", {kUp, kEnter}, 15, ",,,,,,,,,", "18", ",,,,,,,,,"},
      {"@", "AT", {kDown, kEnter}, 15, ",,       ", " 4", ",,"},  // wraps round
      {",,,,,", "10", {'A'}, 10, "@        ", "AT", "@"},
      {",,,,,", "10", {'1'}, 10, ",,,,,    ", "10", ",,,,,"},
      {",,,,", " 8", {kEsc}, 9, ",,,,     ", " 8", ",,,,"},  // Esc keeps the stored delay
      {"", "", {kEsc}, 10, ",,       ", " 4", ",,"},          // none stored: 4 seconds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stored '") + c.seconds + "', key " + std::to_string(c.keys[0]));
    stored(c.commas, c.seconds);
    // Emptied each round so that index 0 is this round's menu; the "?" likewise keeps the previous
    // round's delay from passing as this one's.
    snapshots.clear();
    cursors.clear();
    ctx.st.MPDELAY = "?";
    // Queued ahead of the case's keys, so the snapshot shows the starting row before anything
    // moves it.
    f.keys.push(kSnapshotKey);
    for (int k : c.keys) f.keys.push(k);
    EXPECT_TRUE(SET_DELAY(ctx));
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(highlighted_row(0), c.start_row);
    EXPECT_EQ(ctx.st.MPDELAY, c.mpdelay);
    EXPECT_EQ(ctx.st.DELTIME.str(), " seconds ");
    EXPECT_EQ(f.text(7, 47, 11), std::string(c.secdelay) + " seconds ");
    ASSERT_TRUE(area().unlock().ok());
    EXPECT_EQ(on_file("PDELAY"), c.pdelay);
    EXPECT_EQ(on_file("SECDELAY"), c.secdelay);
  }
}

TEST_F(DelayMenu, LayoutOfTheMenu) {
  stored("", "");
  const std::string before = f.rt.con.colour();
  f.keys.push({kSnapshotKey, kEnter});
  SET_DELAY(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& menu = snapshots[0];
  EXPECT_EQ(text(menu, 24, 0, 79),
            "  Wait this amount of seconds after pager answers, then send return phone #    ");
  // In code page 437 these are the top left and bottom right corners of a double frame, and 0xC4
  // below is the single line under the title.
  EXPECT_EQ(menu.at(4, 10).ch, 201);
  EXPECT_EQ(menu.at(17, 25).ch, 188);
  EXPECT_EQ(text(menu, 5, 12, 12), "Pager Delays");
  EXPECT_EQ(text(menu, 6, 11, 14), " " + std::string(12, '\xC4') + " ");
  const char* prompts[] = {"  4 seconds ", "  6 seconds ", "  8 seconds ", " 10 seconds ", " 12 seconds ",
                           " 14 seconds ", " 16 seconds ", " 18 seconds ", " Automatic  "};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(text(menu, 7 + i, 12, 12), prompts[i]) << i;
  EXPECT_EQ(menu.at(5, 12).attr, colour_attr("W+/B"));
  EXPECT_EQ(ctx.st.HELPME, 4);
  EXPECT_EQ(f.rt.con.colour(), before);
}

// SET_DELAY2 ignores the stored 8 seconds and starts on row 11, which is 7 + (12 - 4) / 2. PgDn
// accepts the highlighted prompt as Enter does, while Esc gives 4 seconds.
TEST_F(DelayMenu, ManualMenuStartsOnTwelveSecondsAndLeavesTheRecordAlone) {
  struct Case {
    int key;
    const char* mpdelay;
  } cases[] = {{kEnter, ",,,,,,"}, {kEsc, ",,"}, {'A', "@"}, {kPgDn, ",,,,,,"}};
  stored(",,,,", " 8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    cursors.clear();
    // SET_DELAY prints the chosen seconds at this place; the marker shows that SET_DELAY2 does
    // not.
    f.rt.con.say(7, 47, "untouched  ");
    f.keys.push({kSnapshotKey, c.key});
    EXPECT_TRUE(SET_DELAY2(ctx));
    EXPECT_EQ(cursors.at(0).row, 11);
    EXPECT_EQ(ctx.st.MPDELAY, c.mpdelay);
    EXPECT_EQ(ctx.st.DELTIME.str(), " seconds ");
    EXPECT_EQ(f.text(7, 47, 11), "untouched  ");
  }
  ASSERT_TRUE(area().unlock().ok());
  EXPECT_EQ(on_file("SECDELAY"), " 8");
  EXPECT_EQ(on_file("PDELAY"), ",,,,     ");
}

TEST_F(DelayMenu, RecordThatIsNotLockedIsNotChangedAndTheOperatorIsTold) {
  stored(",,,,", " 8");
  ASSERT_TRUE(area().unlock().ok());
  // The choice comes first here, so the snapshot catches the message shown after it, and Enter
  // then dismisses that message.
  f.keys.push({'A', kSnapshotKey, kEnter});
  SET_DELAY(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_NE(text(snapshots[0], 24, 0, 80).find("not locked"), std::string::npos)
      << text(snapshots[0], 24, 0, 80);
  EXPECT_EQ(on_file("PDELAY"), ",,,,     ");
  EXPECT_EQ(on_file("SECDELAY"), " 8");
}

}  // namespace
}  // namespace zp
