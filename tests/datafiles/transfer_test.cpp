// The transfer of all data: the export's marked transfer file and its
// total, the import's records appended from an unmarked private copy with
// the source unchanged, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/datafiles_fixture.h"
#include "datafiles/transfer.h"

namespace zp {
namespace {

using key::kEnter;
using test::kSnapshotKey;

// The station's own files stay in the fixture's dir, while C: is mapped to a second temporary
// directory. The two directories made here are the ones both forms offer by default, so a plain
// Enter at each question accepts them.
struct TransferTest : test::DataFilesFixture {
  TransferTest() {
    std::filesystem::create_directories(drive_c / "ZULMARK/ZULPAGER");
    std::filesystem::create_directories(drive_c / "ZULMARK/ZULPAGE2");
    ctx.devices = DeviceMap::parse("C:=" + drive_c.path() + "\n");
    make_people({{"", "LOCAL", "", "", "", "", ""}});
  }
  // As a member it is constructed before the constructor's body runs, which already makes
  // directories under it.
  test::TempDir drive_c;
  std::string source() const { return drive_c / "ZULMARK/ZULPAGER/ZULPAGER.NGA"; }
  std::string transfer() const { return drive_c / "ZULMARK/ZULPAGE2/PAGER.ZUL"; }
  // Leaves a source table of three records with the third, GONE, marked deleted: two live records,
  // but three in the file's bytes.
  void other_installation() {
    make_copy(source(), {"FAR", "AWAY", "GONE"});
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(source(), OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.go_to(3).ok());
    ASSERT_TRUE(a.delete_record().ok());
  }
};

TEST_F(TransferTest, ExportWritesAMarkedCopyAndItsTotal) {
  other_installation();
  const std::string before = drive_c.read("ZULMARK/ZULPAGER/ZULPAGER.NGA");
  // The two Enters take the offered source and destination; the second snapshot catches the total,
  // and 'x' answers its "Press any key".
  f.keys.push({kSnapshotKey, kEnter, kEnter, kSnapshotKey, 'x'});
  export_all_data(ctx);
  ASSERT_EQ(snapshots.size(), 2u);
  const Cells& s = snapshots[0];
  EXPECT_NE(s.row_text(2).find("EXPORT ALL DATA TO PAGER TRANSFER FILE"), std::string::npos);
  EXPECT_EQ(text(s, 5, 1, 53), "Please specify drive\\directory where data is located:");
  EXPECT_EQ(text(s, 6, 1, 45), pad_right("C:\\ZULMARK\\ZULPAGER", 45));
  EXPECT_EQ(text(s, 7, 1, 53), "Please specify where you would like to copy file to :");
  EXPECT_EQ(text(s, 8, 1, 45), pad_right("C:\\ZULMARK\\ZULPAGE2", 45));
  EXPECT_EQ(text(snapshots[1], 1, 1, 31), "Total records at destination: 2");
  EXPECT_EQ(text(snapshots[1], 3, 1, 13), "Press any key");
  const std::string copy = drive_c.read("ZULMARK/ZULPAGE2/PAGER.ZUL");
  // The total says 2, yet the copy is as long as the source: the deleted GONE travels along, and
  // only the first byte is changed.
  ASSERT_EQ(copy.size(), before.size());
  EXPECT_EQ(static_cast<unsigned char>(copy[0]), 0x5A);
  EXPECT_EQ(copy.substr(1), before.substr(1));
  EXPECT_EQ(drive_c.read("ZULMARK/ZULPAGER/ZULPAGER.NGA"), before);
  WorkArea a(&f.clock);
  EXPECT_FALSE(a.use(transfer(), OpenMode::Shared, true).ok()) << "the engine refuses a marked table";
}

TEST_F(TransferTest, ImportAppendsTheLiveRecordsAndLeavesTheSource) {
  other_installation();
  const std::string before = drive_c.read("ZULMARK/ZULPAGER/ZULPAGER.NGA");
  // No closing key is queued, since the import, unlike the export, shows no total to be dismissed.
  f.keys.push({kSnapshotKey, kEnter, kEnter});
  import_all_data(ctx);
  EXPECT_NE(snapshots.at(0).row_text(2).find("IMPORT ALL DATA TO PAGER FILE FROM ZUL FILE"),
            std::string::npos);
  EXPECT_TRUE(shown_at(1, 1, "Indexing"));
  // LOCAL was there before, FAR and AWAY are appended, and the deleted GONE is left behind.
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"AWAY", "FAR", "LOCAL"}));
  EXPECT_EQ(drive_c.read("ZULMARK/ZULPAGER/ZULPAGER.NGA"), before);
  // The import leaves a marked transfer file at the destination as well; nothing else in this test
  // writes one.
  EXPECT_EQ(static_cast<unsigned char>(drive_c.read("ZULMARK/ZULPAGE2/PAGER.ZUL")[0]), 0x5A);
  EXPECT_FALSE(file_exists(dir / "ZULXFER.TMP")) << "the private copy is deleted";
}

TEST_F(TransferTest, WithoutTheSourceOrTheDestinationNothingHappensAndRow22SaysWhy) {
  f.keys.push({kEnter, kEnter, 'x'});
  export_all_data(ctx);
  EXPECT_FALSE(file_exists(transfer())) << "no source table";
  EXPECT_TRUE(shown_at(22, 1, "File not found: C:\\ZULMARK\\ZULPAGER\\ZULPAGER.NGA"));
  EXPECT_TRUE(shown_at(23, 1, "Press any key to continue..."));
  // With the source table now in place, the missing destination is the only reason left to refuse.
  other_installation();
  // remove() takes only an empty directory and throws otherwise, so this also relies on the first
  // refusal having left nothing there.
  std::filesystem::remove(drive_c / "ZULMARK/ZULPAGE2");
  f.keys.push({kEnter, kEnter, 'x'});
  export_all_data(ctx);
  EXPECT_FALSE(file_exists(transfer())) << "no destination directory";
  EXPECT_TRUE(shown_at(22, 1, "The drive is not ready - C:\\ZULMARK\\ZULPAGE2\\*.*"));
  EXPECT_EQ(note(), "");
}

TEST_F(TransferTest, AnUnwritableDestinationIsToldAtRow22) {
  other_installation();
  // A directory holding the file's name blocks the write even for a user whom permission bits
  // would not stop.
  std::filesystem::create_directories(drive_c / "ZULMARK/ZULPAGE2/PAGER.ZUL");  // no file can go there
  f.keys.push({kEnter, kEnter, 'x'});
  export_all_data(ctx);
  EXPECT_TRUE(shown_at(22, 1, "Cannot write C:\\ZULMARK\\ZULPAGE2\\")) << frame_row(frames().size() - 1, 22);
  EXPECT_FALSE(shown(" Retry "));
  EXPECT_EQ(ctx.st.LOOPER, 1);
}

// Both entries with native directories, with and without the closing "/",
// each saying what it did.
TEST_F(TransferTest, NativeDirectoriesAndTheNotes) {
  other_installation();
  const std::string from = drive_c / "ZULMARK/ZULPAGER", to = drive_c / "ZULMARK/ZULPAGE2";
  // Each answer is padded to the field's 45 columns so that its blanks overwrite the whole
  // default.
  auto directories = [&](const std::string& a, const std::string& b) {
    f.keys.push_text(pad_right(a, 45));
    f.keys.push(kEnter);
    f.keys.push_text(pad_right(b, 45));
    f.keys.push(kEnter);
  };
  directories(from, to + "/");
  f.keys.push('x');  // the total
  export_all_data(ctx);
  EXPECT_EQ(static_cast<unsigned char>(drive_c.read("ZULMARK/ZULPAGE2/PAGER.ZUL")[0]), 0x5A);
  // The note repeats the directory as typed, closing "/" included, and counts live records only.
  EXPECT_EQ(note(), "Transfer file written: 2 records to " + to + "/");
  directories(from + "/", to);
  // PAGER.ZUL from the export above still stands at the destination, so this also shows that an
  // earlier transfer file does not hinder an import.
  import_all_data(ctx);
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"AWAY", "FAR", "LOCAL"}));
  EXPECT_EQ(note(), "Imported 2 records from " + from + "/");
}

TEST_F(TransferTest, TheStationsOwnTableIsNoSource) {
  // C: now leads to the station's own directory, so the source "C:\" names the very table the
  // records would be appended to.
  ctx.devices = DeviceMap::parse("C:=" + dir.path() + "\n");
  // The destination must exist, or its absence could be the refusal instead.
  std::filesystem::create_directories(dir / "OUT");
  // Without the padding, "C:\" would replace just the first three characters and leave
  // "ZULMARK\ZULPAGER" standing behind it.
  f.keys.push_text(pad_right("C:\\", 45));
  f.keys.push(kEnter);
  f.keys.push_text(pad_right("C:\\OUT", 45));
  f.keys.push({kEnter, 'x'});
  import_all_data(ctx);
  EXPECT_TRUE(shown_at(10, 1, "Source is this station's own table"));
  // A table appended to itself would list LOCAL twice.
  EXPECT_EQ(names_in(table()), (std::vector<std::string>{"LOCAL"}));
}

}  // namespace
}  // namespace zp
