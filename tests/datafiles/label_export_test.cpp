// The export into the label tables: the screen, Create and Append, the
// live records only, field by field by name, and a missing or busy table.
#include <gtest/gtest.h>

#include "datafiles/datafiles_fixture.h"
#include "datafiles/label_export.h"
#include "store/other_station.h"

namespace zp {
namespace {

using key::kDown;
using key::kEnter;
using key::kEsc;
using key::kLeft;
using test::kSnapshotKey;

// The eighth value marks GONE as deleted, so a completed export adds two records, SMITH and ADAMS.
// The label tables start empty and take their fields from label_tables(), the list that also names
// their files.
struct LabelExportTest : test::DataFilesFixture {
  LabelExportTest() {
    make_people({{"ACME", "SMITH", "1 MAIN", "SPRINGFIELD", "IL", "62701", "555-0100"},
                 {"GONE", "JONES", "", "", "", "", "", true},
                 {"", "ADAMS", "2 ELM", "DOVER", "DE", "19901", "555-0200"}});
    for (const LabelTable& t : label_tables()) make_table_of(t.file, t.fields);
  }
  std::string labels(int n) const { return dir / ("LABELS" + std::to_string(n) + ".DBF"); }
};

TEST_F(LabelExportTest, CreateThenAppend) {
  // LABELS2: Create (the highlight's start), then Append.
  f.keys.push({kSnapshotKey, kDown, kSnapshotKey, kEnter, kSnapshotKey, kEnter, kSnapshotKey, 'x'});
  // The keys run in step with the screens: a snapshot on LABELS1, Down and a snapshot on LABELS2,
  // Enter to pick it, a snapshot of the action question, Enter for Create, a snapshot of the
  // total, and x to leave.
  export_to_label_table(ctx);
  ASSERT_EQ(snapshots.size(), 4u);
  EXPECT_EQ(text(snapshots[0], 3, 1, 7), "To    :");
  EXPECT_EQ(text(snapshots[0], 3, 10, 14), " LABELS1.DBF  ");
  EXPECT_EQ(text(snapshots[0], 5, 10, 14), " LABELS3.DBF  ");
  EXPECT_EQ(rtrim(snapshots[0].row_text(24)), "Format: Company, Name, Address, City, State, Zip");
  EXPECT_EQ(rtrim(snapshots[1].row_text(24)), "Format: Name, Address, City, State, Zip");
  EXPECT_EQ(text(snapshots[2], 10, 1, 38), "Action to perform on destination file:");
  EXPECT_EQ(text(snapshots[2], 10, 40, 17), " Append to file  ");
  EXPECT_EQ(text(snapshots[2], 10, 58, 17), " Create new file ");
  EXPECT_EQ(snapshots[2].at(10, 58).attr, f.console.enhanced());
  EXPECT_EQ(rtrim(snapshots[2].row_text(24)), "Erase existing information and then add new data");
  EXPECT_EQ(text(snapshots[3], 1, 1, 23), "Total records at DBF: 2");
  EXPECT_EQ(text(snapshots[3], 3, 1, 13), "Press any key");
  EXPECT_EQ(column(labels(2), "NAME"), (std::vector<std::string>{"SMITH", "ADAMS"}));
  EXPECT_EQ(column(labels(2), "CITY"), (std::vector<std::string>{"SPRINGFIELD", "DOVER"}));

  // Left moves the highlight from Create to Append. The snapshots pile up over both exports, so
  // this one is number 4.
  f.keys.push({kDown, kEnter, kLeft, kEnter, kSnapshotKey, 'x'});
  export_to_label_table(ctx);
  EXPECT_EQ(text(snapshots[4], 1, 1, 23), "Total records at DBF: 4");
  EXPECT_EQ(column(labels(2), "NAME"), (std::vector<std::string>{"SMITH", "ADAMS", "SMITH", "ADAMS"}));
  // The screen gives the whole table, 2 + 2 = 4, while the note counts just this run.
  EXPECT_EQ(note(), "Exported 2 records to LABELS2.DBF") << "the records this export added";

  // Esc at the action appends too; Create leaves only the current export.
  f.keys.push({kDown, kEnter, kEsc, 'x'});
  // The file now goes from 4 records to 6, and the Create that follows takes it back to 2.
  export_to_label_table(ctx);
  EXPECT_EQ(column(labels(2), "NAME").size(), 6u);
  f.keys.push({kDown, kEnter, kEnter, 'x'});
  export_to_label_table(ctx);
  EXPECT_EQ(column(labels(2), "NAME").size(), 2u);
  // LABELS3: the pager numbers.
  f.keys.push({kDown, kDown, kEnter, kEnter, 'x'});
  export_to_label_table(ctx);
  EXPECT_EQ(column(labels(3), "BEEP_PHONE"), (std::vector<std::string>{"555-0100", "555-0200"}));
}

TEST_F(LabelExportTest, EscChoosesNoTable) {
  f.keys.push(kEsc);
  export_to_label_table(ctx);
  // LABELS1 is where the highlight starts, so it is the table a wrongly accepted Esc would fill.
  EXPECT_TRUE(column(labels(1), "NAME").empty());
}

TEST_F(LabelExportTest, MissingOrBusyTableIsNamed) {
  std::remove(labels(1).c_str());
  // The x answers the message about the missing file.
  f.keys.push({kEnter, kEnter, 'x'});
  export_to_label_table(ctx);
  EXPECT_TRUE(shown("File missing: LABELS1.DBF"));
  EXPECT_EQ(note().find("Exported"), std::string::npos);

  // The other station keeps its hold until the test ends, so the retries cannot succeed. The x is
  // timed to come after them, when the message is waiting for a key.
  auto other = test::OtherStation::exclusive(labels(3));
  f.keys.push({kDown, kDown, kEnter, kEnter});
  f.keys.push_after_ms(test::kAfterTheRetriesMs, 'x');
  export_to_label_table(ctx);
  EXPECT_TRUE(shown("File busy: LABELS3.DBF"));
}

}  // namespace
}  // namespace zp
