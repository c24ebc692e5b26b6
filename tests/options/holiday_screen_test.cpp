// The holiday screen: the list's layout and order, add, change, delete and a
// day that is a holiday already, the import of a file through the screen,
// the rules of the groups and the default rule of wake-up calls, saved in
// the settings file.
#include "options/holiday_screen.h"

#include <gtest/gtest.h>

#include "journal/holiday_edit.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using namespace key;
using test::kScreenStation;
using test::kSnapshotKey;
using test::StationFixture;

Date day(int y, int m, int d) { return Date::from_ymd(y, m, d); }

struct HolidayScreen : ::testing::Test, StationFixture {
  // Every screen shown is kept too, for the notes that a key takes away.
  HolidayScreen() : StationFixture({true, true, test::Frames::Keep}) {}

  void add(Date d, const char* name, bool every_year) {
    HolidayTable t(dir.path(), &f.clock);
    ASSERT_TRUE(t.open().ok());
    std::string error;
    ASSERT_EQ(t.add({d, name, every_year}, error), HolidayEdit::Done) << error;
  }
  std::vector<Holiday> stored() {
    HolidayTable t(dir.path(), &f.clock);
    EXPECT_TRUE(t.open().ok());
    std::vector<Holiday> out;
    for (auto& [recno, h] : t.rows()) out.push_back(h);
    return out;
  }
  void run(std::initializer_list<int> keys) {
    f.keys.push(keys);
    f.keys.push(kEsc);
    holiday_screen(ctx);
  }
};

TEST_F(HolidayScreen, ListsTheHolidaysFromThisMonthOn) {
  add(day(2020, 12, 25), "Christmas Day", true);
  add(day(2027, 1, 1), "New Year's Day", false);
  add(day(2026, 12, 26), "Boxing Day", false);
  add(day(2026, 7, 4), "Independence Day", false);
  add(day(2024, 2, 29), "Leap Day", true);
  run({kSnapshotKey, kDown, kSnapshotKey});
  ASSERT_EQ(snapshots.size(), 2u);
  const Cells& shot = snapshots[0];
  EXPECT_EQ(text(shot, 1, 1, 16), "Holiday Calendar");
  EXPECT_EQ(text(shot, 3, 1, 67), " Date        Day        Holiday                         Every year ");
  EXPECT_EQ(shot.at(3, 1).attr, colour_attr("W+/RB"));
  const char* want[] = {
      "12/25/2026  Friday     Christmas Day                   Yes",
      "12/26/2026  Saturday   Boxing Day                         ",
      "01/01/2027  Friday     New Year's Day                     ",
      "02/29/2028  Tuesday    Leap Day                        Yes",
      "07/04/2026  Saturday   Independence Day                   ",
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(shot, 4 + i, 1, 58), want[i]) << i;
  EXPECT_EQ(text(shot, 21, 1, 84 - 1).substr(0, 20), "Ins=add  Enter=chang");
  EXPECT_EQ(shot.at(4, 1).attr, f.console.enhanced());
  EXPECT_EQ(shot.at(5, 1).attr, f.console.standard());
  EXPECT_EQ(snapshots[1].at(5, 1).attr, f.console.enhanced()) << "Down moves the highlight";
}

TEST_F(HolidayScreen, AddsChangesAndDeletesAndRefusesADayThatIsAHolidayAlready) {
  add(day(2020, 12, 25), "Christmas Day", true);
  // Confirm mode is on, as at start-up: Enter leaves every field.
  f.keys.push(kIns);
  f.keys.push_text("12312026");
  f.keys.push(kEnter);
  f.keys.push_text("New Year's Eve");
  f.keys.push({kEnter, kEnter});
  f.keys.push(kIns);  // Christmas again, in another year: the every-year row has it
  f.keys.push_text("12252031");
  f.keys.push({kEnter, kEnter, kEnter});
  f.keys.push(kSnapshotKey);
  f.keys.push({kDown, kEnter, kEnter, kCtrlU});  // New Year's Eve gets another name
  f.keys.push_text("Silvester");
  f.keys.push({kEnter, kEnter});
  run({kHome, kDel, kEnter});  // Christmas deleted: Yes is highlighted
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 24, 0, 29), "That day is already a holiday");
  const std::vector<Holiday> rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].day, day(2026, 12, 31));
  EXPECT_EQ(rows[0].name, "Silvester");
  EXPECT_FALSE(rows[0].every_year);
}

TEST_F(HolidayScreen, ImportsAFileAfterShowingWhatItWouldDo) {
  add(day(2026, 12, 26), "Boxing", false);
  ASSERT_TRUE(write_file(dir / "HOLIDAYS.TXT",
                         "date,name,every year\r\n20261225,Christmas Day,Y\r\n2026-12-26;Boxing Day\r\n"
                         "2026-02-30,x\r\n"));
  // The first import is answered No, the second Yes.
  f.keys.push('I');
  f.keys.push(kEnter);
  f.keys.push(kSnapshotKey);
  f.keys.push({kRight, kEnter});
  EXPECT_EQ(stored().size(), 1u);
  run({'i', kEnter, kEnter});
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& shot = snapshots[0];
  EXPECT_EQ(text(shot, 3, 14, 6), "New: 1");
  EXPECT_EQ(text(shot, 4, 14, 10), "Changed: 1");
  EXPECT_EQ(text(shot, 5, 14, 12), "Unchanged: 0");
  EXPECT_EQ(text(shot, 6, 14, 17), "Lines not read: 1");
  EXPECT_EQ(text(shot, 7, 14, 29), "First at line 4: 2026-02-30,x");
  const std::vector<Holiday> rows = stored();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Boxing Day");
  EXPECT_EQ(rows[1].name, "Christmas Day");
  EXPECT_TRUE(rows[1].every_year);
}

TEST_F(HolidayScreen, AMissingImportFileIsNamedAndChangesNothing) {
  run({'I', kEnter});
  EXPECT_TRUE(shown_at(22, 0, "HOLIDAYS.TXT: "));
  EXPECT_TRUE(stored().empty());
}

TEST_F(HolidayScreen, SavesTheRulesOfTheGroupsAndOfWakeUpCalls) {
  ctx.st.mo.MOTAGNAM[1] = "Night shift";
  run({'G', kDown, kEnter, kEnter, kSnapshotKey, kEsc, 'W', kRight, kEnter});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 5, 1, 14), "2  Night shift");
  EXPECT_EQ(text(snapshots[0], 5, 33, 6), " Move ");
  EXPECT_EQ(text(snapshots[0], 4, 33, 8), " Ignore ");
  ModemSettings read;
  VarStore vars;
  bind_modem_settings(vars, read);
  ASSERT_TRUE(restore_modem_settings(vars, dir.path()).ok());
  EXPECT_EQ(read.MOTAGH[1], 2);
  EXPECT_EQ(read.MOTAGH[0], 0);
  EXPECT_EQ(read.MOWAKEHOL, 1);
}

}  // namespace
}  // namespace zp
