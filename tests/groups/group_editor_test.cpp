// The group editor: both forms with their boxes and headings, what is typed
// saved in the settings file after the second form in every case, the page
// time and status refusals, the note of the save on row 24, and the file
// read again when the editor opens.
#include <gtest/gtest.h>

#include "groups/groups.h"
#include "modem/settings_file.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using key::kHome;
using key::kPgDn;
using test::kSnapshotKey;

TEST(GroupPageTime, HoursUpTo23MinutesUpTo59AndNotMidnight) {
  struct Case {
    const char* time;
    bool taken;
  } cases[] = {
      {"00:01", true},  {"23:59", true},  {"12:59", true},  {"09:05", true},
      {"00:00", false}, {"24:00", false}, {"25:00", false}, {"12:60", false},
      {" 1:30", false}, {"1 :30", false}, {"  :  ", false}, {"-1:30", false},
      {"12:3", false},  {"12:300", false}, {"12-30", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_group_page_time(c.time), c.taken) << c.time;
}

struct GroupEditorTest : ::testing::Test, test::StationFixture {
  GroupEditorTest() : StationFixture(test::kScreenStation) {
    ctx.st.mo.MOTAGT.fill("10:00");
    ctx.st.mo.MOTAGD.fill(Date::from_ymd(2026, 12, 22));
  }
  ModemSettings read_back() {
    const ModemSettings was = ctx.st.mo;
    ctx.st.mo = ModemSettings();
    EXPECT_TRUE(restore_modem_settings(ctx.vars, dir.path()).ok());
    ModemSettings read = ctx.st.mo;
    ctx.st.mo = was;
    return read;
  }
};

TEST_F(GroupEditorTest, BothFormsBoxesHeadingsAndFields) {
  ctx.st.mo.MOTAGNAM[1] = pad_right("Day shift", 25);
  ctx.st.mo.MOTAG[1] = pad_right("222", 20);
  ctx.st.mo.MOTAGS[1] = 1;
  f.keys.push({kSnapshotKey, kPgDn, kSnapshotKey, kPgDn});
  EXPECT_TRUE(GROUPLIST(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  const Cells& first = snapshots[0];
  EXPECT_EQ(text(first, 1, 9, 11), "Group Names");
  EXPECT_EQ(text(first, 1, 38, 13), "Return Number");
  EXPECT_EQ(first.at(2, 1).ch, 0xDA);
  EXPECT_EQ(first.at(21, 29).ch, 0xD9);
  EXPECT_EQ(first.at(2, 35).ch, 0xDA);
  EXPECT_EQ(first.at(21, 58).ch, 0xD9);
  EXPECT_EQ(text(first, 4, 3, 25), pad_right("Day shift", 25));
  EXPECT_EQ(text(first, 4, 37, 20), pad_right("222", 20));
  EXPECT_EQ(text(first, 20, 3, 25), std::string(25, ' ')) << "group 18 on row 20";
  EXPECT_EQ(cursors[0].row, 3);
  EXPECT_EQ(cursors[0].col, 3) << "the first field is group 1's name";

  const Cells& second = snapshots[1];
  EXPECT_EQ(text(second, 1, 9, 11), "Group Names");
  EXPECT_EQ(text(second, 1, 35, 9), "Page Date");
  EXPECT_EQ(text(second, 1, 51, 4), "Time");
  EXPECT_EQ(text(second, 1, 60, 6), "Status");
  for (int col : {1, 33, 49, 60}) EXPECT_EQ(second.at(2, col).ch, 0xDA) << col;
  for (int col : {30, 46, 57, 64}) EXPECT_EQ(second.at(21, col).ch, 0xD9) << col;
  EXPECT_EQ(text(second, 4, 3, 25), pad_right("Day shift", 25));
  EXPECT_EQ(text(second, 4, 35, 10), "12/22/2026");
  EXPECT_EQ(text(second, 4, 51, 5), "10:00");
  EXPECT_EQ(text(second, 4, 62, 1), "1");
  EXPECT_EQ(cursors[1].row, 3);
  EXPECT_EQ(cursors[1].col, 35) << "the first field is group 1's page date";
  EXPECT_EQ(ctx.st.HELPME, 17);
  EXPECT_EQ(ctx.st.IX2, 5);
  EXPECT_TRUE(f.rt.set.confirm);
}

TEST_F(GroupEditorTest, TypedValuesAreSavedAfterTheSecondFormAndEscDoesNothing) {
  f.keys.push_text("Night shift");
  f.keys.push(kEnter);
  f.keys.push_text("55a1");
  f.keys.push({kEsc, kSnapshotKey, kPgDn,  // Esc: still in the first form
               kEnter, kEnter});           // group 1's date and time as they stand
  f.keys.push_text("1");
  f.keys.push({kEnter, kEsc, kSnapshotKey, kPgDn});
  EXPECT_TRUE(GROUPLIST(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(cursors[0].row, 3);
  EXPECT_EQ(cursors[0].col, 41);
  EXPECT_EQ(cursors[1].row, 4) << "on group 2's date";
  EXPECT_EQ(cursors[1].col, 35);
  const ModemSettings saved = read_back();
  EXPECT_EQ(saved.MOTAGNAM[0], pad_right("Night shift", 25));
  EXPECT_EQ(saved.MOTAG[0], pad_right("55A1", 20)) << "upper case";
  EXPECT_EQ(saved.MOTAGS[0], 1);
  EXPECT_EQ(saved.MOTAGT[0], "10:00");
  // Row 24 says so at the next key wait, until its key.
  f.keys.push({kSnapshotKey, 'x'});
  f.rt.wait_key();
  EXPECT_EQ(rtrim(snapshots.at(2).row_text(24)), "Group names and times saved");
  EXPECT_EQ(rtrim(row(24)), "");
}

TEST_F(GroupEditorTest, PageTimeAndStatusRefusalsKeepTheCursorInTheField) {
  struct Case {
    const char* typed;
    bool taken;
  } cases[] = {{"0000", false}, {"0001", true}, {"2500", false}, {"1260", false}, {"2359", true}};
  for (const auto& c : cases) {
    snapshots.clear();
    cursors.clear();
    f.keys.push({kPgDn, kEnter});
    f.keys.push_text(c.typed);
    f.keys.push({kEnter, kSnapshotKey});
    if (!c.taken) {
      f.keys.push(kHome);
      f.keys.push_text("1200");
      f.keys.push(kEnter);
    }
    f.keys.push_text("2");  // a status of 2 is refused
    f.keys.push({kEnter, kSnapshotKey, kHome});
    f.keys.push_text("0");
    f.keys.push(kPgDn);
    GROUPLIST(ctx);
    ASSERT_EQ(cursors.size(), 2u) << c.typed;
    EXPECT_EQ(cursors[0].col, c.taken ? 62 : 51) << c.typed;
    EXPECT_EQ(cursors[1].col, 62) << "status 2 stays in the field";
    const ModemSettings saved = read_back();
    const std::string typed = std::string(c.typed).insert(2, ":");
    EXPECT_EQ(saved.MOTAGT[0], c.taken ? typed : "12:00") << c.typed;
    EXPECT_EQ(saved.MOTAGS[0], 0);
    EXPECT_TRUE(f.keys.empty());
  }
}

TEST_F(GroupEditorTest, FileIsReadAgainWhenTheEditorOpensAndWrittenWhenMissing) {
  f.keys.push({kPgDn, kPgDn});
  ASSERT_FALSE(modem_settings_exist(dir.path()));
  GROUPLIST(ctx);
  ASSERT_TRUE(modem_settings_exist(dir.path())) << "a missing file is written";

  // Another station named group 4 since.
  ModemSettings mine = ctx.st.mo;
  ctx.st.mo.MOTAGNAM[3] = pad_right("Weekend", 25);
  SettingsSeen other_read;  // the other station writes everything it holds
  ASSERT_TRUE(save_modem_settings(f.rt, ctx.vars, dir.path(), other_read).ok());
  ctx.st.mo = mine;
  f.keys.push({kSnapshotKey, kPgDn, kPgDn});
  GROUPLIST(ctx);
  EXPECT_EQ(text(snapshots[0], 6, 3, 25), pad_right("Weekend", 25));
  EXPECT_EQ(read_back().MOTAGNAM[3], pad_right("Weekend", 25));
}

TEST_F(GroupEditorTest, AStatusClearedElsewhereWhileTheEditorIsOpenStaysCleared) {
  // Group 1 armed and group 3 named in the file; while this station's editor
  // is open (F9 stands for that moment) another station clears the status,
  // as its service does when it claims the group page. The operator passes
  // both forms and renames group 3: that change is written, the other
  // station's 0 stands.
  ctx.st.mo.MOTAGS[0] = 1;
  SettingsSeen nothing_read;
  ASSERT_TRUE(save_modem_settings(f.rt, ctx.vars, dir.path(), nothing_read).ok());
  const int kOtherStationSaves = key::function_key(9);
  f.rt.bind_key(kOtherStationSaves, [&](const std::string&, int, const std::string&) {
    Context other(f.rt, serial, printer, DeviceMap(), dir.path());
    ASSERT_TRUE(read_modem_settings(other).ok());
    other.st.mo.MOTAGS[0] = 0;
    ASSERT_TRUE(save_modem_settings(other).ok());
  });
  f.keys.push({kOtherStationSaves, kEnter, kEnter, kEnter, kEnter});
  f.keys.push_text("Night");
  f.keys.push({kPgDn, kPgDn});
  GROUPLIST(ctx);
  const ModemSettings saved = read_back();
  EXPECT_EQ(saved.MOTAGS[0], 0) << "not changed here: the other station's 0 stands";
  EXPECT_EQ(rtrim(saved.MOTAGNAM[2]), "Night") << "changed here: written";
}

}  // namespace
}  // namespace zp
