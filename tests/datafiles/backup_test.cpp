// The backup: the drive test (an empty directory is ready, an unmapped
// drive is not), the notice of an old backup and the question, the copy as
// a snapshot under the table's file lock, a failed copy that leaves the
// old backup whole and is told at row 22, native directories, and the note
// of what was written.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/backup.h"
#include "datafiles/datafiles_fixture.h"
#include "store/other_station.h"
#include "support/file_size_limit.h"

namespace zp {
namespace {

using key::kEnter;
using key::kRight;

struct BackupTest : test::DataFilesFixture {
  BackupTest() { make_table({"CLARK", "ADAMS"}, {"ADAMS"}); }
  bool back_up() { return ZULBACKUPS(ctx, kPagerTable, "PAG2BKUP.FIL", 2); }
  std::string backup() const { return drive_a.read("PAG2BKUP.FIL"); }
};

TEST_F(BackupTest, CopiesTheTableToAnEmptyDirectory) {
  f.keys.push({kEnter, kEnter});  // the path as offered, Yes
  EXPECT_TRUE(back_up());
  EXPECT_EQ(backup(), dir.read(kPagerTable));
  EXPECT_TRUE(shown_at(2, 28, "BACKUP DATA FILE"));
  EXPECT_TRUE(shown_at(5, 1, "To where would you like to copy the file?"));
  EXPECT_TRUE(shown_at(6, 1, "A:\\" + std::string(37, ' ')));
  EXPECT_TRUE(shown_at(12, 12, "Continue?"));
  EXPECT_FALSE(shown("A backup already exists"));
}

TEST_F(BackupTest, PathsAndTheDriveTest) {
  const struct {
    std::string typed;  // over the offered "A:\"
    bool ready;
    std::string shown;  // row 8
  } cases[] = {
      {"B", false, "The drive is not ready - B:\\*.*"},
      {"A: ", true, "A backup already exists at A:\\"},  // the backslash added
      {"A:\\SUB", false, "The drive is not ready - A:\\SUB\\*.*"},
  };
  drive_a.write("PAG2BKUP.FIL", "old");
  for (const auto& c : cases) {
    f.keys.push_text(c.typed);
    f.keys.push(kEnter);
    f.keys.push(c.ready ? std::initializer_list<int>{kRight, kEnter} : std::initializer_list<int>{'x'});
    EXPECT_FALSE(back_up()) << c.typed;
    EXPECT_TRUE(shown_at(8, 1, c.shown)) << c.typed;
    if (!c.ready) {
      EXPECT_TRUE(shown_at(9, 1, "Press any key to continue...")) << c.typed;
    }
    EXPECT_EQ(backup(), "old") << c.typed << ": No keeps the old backup";
  }
}

TEST_F(BackupTest, NoCopyWithoutTheFileLock) {
  f.keys.push({kEnter, kEnter});
  f.keys.push_after_ms(test::kAfterTheRetriesMs, 'x');
  {
    auto other = test::OtherStation::locking(table(), 1);
    EXPECT_FALSE(back_up());
  }
  EXPECT_TRUE(shown_at(12, 12, "Busy File: Zulmark Pager File"));
  EXPECT_FALSE(file_exists(drive_a / "PAG2BKUP.FIL"));
}

TEST_F(BackupTest, AFailedCopyKeepsTheOldBackupAndIsToldAtRow22) {
  drive_a.write("PAG2BKUP.FIL", "old");
  const std::size_t size = dir.read(kPagerTable).size();
  f.keys.push({kEnter, kEnter, 'x'});
  {
    test::FileSizeLimit limit(size / 2);
    EXPECT_FALSE(back_up());
  }
  EXPECT_EQ(backup(), "old");
  EXPECT_TRUE(shown_at(22, 1, "Cannot write A:\\: File too large"));
  EXPECT_TRUE(shown_at(23, 1, "Press any key to continue..."));
  EXPECT_FALSE(shown(" Retry ")) << "no run-time error window";
  EXPECT_EQ(ctx.st.LOOPER, 1) << "the station goes on";
  EXPECT_EQ(note(), "");
}

TEST_F(BackupTest, SaysWhatWasWritten) {
  f.keys.push({kEnter, kEnter});
  ASSERT_TRUE(back_up());
  EXPECT_EQ(note(), "Backup written: 2 records to A:\\");
}

TEST_F(BackupTest, NativeDirectoriesWithOrWithoutTheSlash) {
  for (const std::string& typed : {drive_a.path(), drive_a.path() + "/"}) {
    std::filesystem::remove(drive_a / "PAG2BKUP.FIL");
    f.keys.push_text(pad_right(typed, 40));
    f.keys.push({kEnter, kEnter});
    ASSERT_TRUE(back_up()) << typed;
    EXPECT_EQ(backup(), dir.read(kPagerTable)) << typed;
    EXPECT_EQ(note(), "Backup written: 2 records to " + drive_a.path() + "/") << typed;
  }
  f.keys.push_text(pad_right(drive_a.path() + "/NONE", 40));
  f.keys.push({kEnter, 'x'});
  EXPECT_FALSE(back_up());
  EXPECT_TRUE(shown_at(8, 1, "The drive is not ready - " + drive_a.path() + "/NONE/*.*"));
}

}  // namespace
}  // namespace zp
