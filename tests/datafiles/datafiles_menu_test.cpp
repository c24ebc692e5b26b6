// The Data Files menu: its screen and messages, letters choosing, the
// highlight on the entry chosen last (kept from one call to the next), and
// the main menu's choice set back to Data Files after an action.
#include <gtest/gtest.h>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_fixture.h"

namespace zp {
namespace {

using key::kDown;
using key::kEsc;
using test::kSnapshotKey;

struct DataFilesMenuTest : test::DataFilesFixture {};

TEST_F(DataFilesMenuTest, ScreenAndMessages) {
  f.keys.push({kSnapshotKey, kDown, kDown, kDown, kSnapshotKey, kDown, kSnapshotKey, kEsc});
  EXPECT_TRUE(DATAFILES(ctx));
  ASSERT_EQ(snapshots.size(), 3u);
  const Cells& s = snapshots[0];
  EXPECT_EQ(text(s, 2, 28, 21), "DATA FILE MAINTENANCE");
  EXPECT_EQ(s.at(1, 0).ch, 0xDA);
  EXPECT_EQ(s.at(3, 78).ch, 0xD9);
  const char* entries[] = {" Clean-up data file    ", " Backup data file      ", " Restore data file     ",
                           " Export to .DBF file   ", " Export to DELIMITED   ", " Import from DELIMITED ",
                           " Export ZULPAGER Data  ", " Import from ZULPAGER  ", " Return to main menu   "};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(text(s, 6 + i, 28, 23), entries[i]);
  EXPECT_EQ(s.at(6, 28).attr, f.console.enhanced()) << "the first entry the first time";
  EXPECT_EQ(rtrim(snapshots[1].row_text(24)),
            "DBASE III compatible file for use in programs like Avery(R) LabelPro(TM).");
  EXPECT_EQ(rtrim(snapshots[2].row_text(24)),
            "Exports Company name, Name, Address, City, State, Zip Code and Pager Number");
}

TEST_F(DataFilesMenuTest, LettersChooseAndTheHighlightStaysOnTheLastChoice) {
  ctx.st.IX2 = 1;
  // "B": the backup to drive A:, whose unmapped drive is not ready.
  ctx.devices = DeviceMap::parse("");
  f.keys.push({'b', key::kEnter, 'x', kSnapshotKey, kEsc});
  EXPECT_TRUE(DATAFILES(ctx));
  EXPECT_TRUE(shown_at(8, 1, "The drive is not ready - A:\\*.*"));
  EXPECT_EQ(ctx.st.IX2, 4);
  f.keys.push({kSnapshotKey, kEsc});
  EXPECT_TRUE(DATAFILES(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  for (const Cells& s : snapshots) {
    EXPECT_EQ(s.at(7, 28).attr, f.console.enhanced());
    EXPECT_NE(s.at(6, 28).attr, f.console.enhanced());
  }
  // "C": the clean-up, here without a table; "R": the first entry with R.
  f.keys.push({'c', 'x', 'r', key::kEnter, 'x', kEsc});
  EXPECT_TRUE(DATAFILES(ctx));
  EXPECT_TRUE(shown("Restore a copy from your backups."));
  EXPECT_TRUE(shown_at(2, 28, "RESTORE DATA FILE"));
}

// What an action did stands on row 24 over the menu it returns to, over
// the highlighted entry's own message, until the next key.
TEST_F(DataFilesMenuTest, TheNoteOfWhatWasDoneStaysUntilTheNextKey) {
  make_table({"CLARK", "ADAMS"});
  for (const LabelTable& t : label_tables()) make_table_of(t.file, t.fields);
  f.keys.push({'e', key::kEnter, key::kEnter, 'x'});  // LABELS1.DBF, Create, the total's key
  f.keys.push({kSnapshotKey, kDown, kSnapshotKey, kEsc});
  EXPECT_TRUE(DATAFILES(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 2, 28, 21), "DATA FILE MAINTENANCE");
  EXPECT_EQ(snapshots[0].at(9, 28).attr, f.console.enhanced()) << "on the label export";
  EXPECT_EQ(rtrim(snapshots[0].row_text(24)), "Exported 2 records to LABELS1.DBF");
  EXPECT_EQ(rtrim(snapshots[1].row_text(24)),
            "Exports Company name, Name, Address, City, State, Zip Code and Pager Number");
}

}  // namespace
}  // namespace zp
