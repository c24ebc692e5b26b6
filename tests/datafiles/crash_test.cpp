// The backup and the restore killed (SIGKILL) at points of their work:
// afterwards the backup is the old one or the new one; the table is the old
// one or the restored one, whole, and the index either matches it or is
// missing (which sends the operator to the clean-up); a restore run again
// then completes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "datafiles/backup.h"
#include "datafiles/datafiles_fixture.h"
#include "datafiles/restore.h"

namespace zp {
namespace {

using key::kEnter;

struct CrashTest : test::DataFilesFixture {
  CrashTest() {
    for (int i = 0; i < 3000; ++i) fresh.push_back("NEW" + std::to_string(100000 + i));
  }
  std::vector<std::string> fresh;

  bool restore() { return ZULRESTORE(ctx, kPagerTable, "PAG2BKUP.FIL", "ZUL00002.000", 2); }

  // Runs the routine in a child (the path as offered, Yes) and kills it
  // once `reached` holds, or it ended by itself.
  void killed_when(const std::function<void()>& routine, const std::function<bool()>& reached) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      f.keys.push({kEnter, kEnter});
      routine();
      ::_exit(0);
    }
    int status = 0;
    while (!reached() && ::waitpid(child, &status, WNOHANG) == 0) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
};

TEST_F(CrashTest, TheOldOrTheNewTableAndNeverAForeignIndex) {
  const std::vector<std::string> old = {"OLD1", "OLD2"};
  make_copy(drive_a / "PAG2BKUP.FIL", fresh);
  const std::uintmax_t copy_size = std::filesystem::file_size(drive_a / "PAG2BKUP.FIL");
  const struct {
    const char* point;
    std::function<bool(const test::TempDir&)> reached;
  } points[] = {
      {"at once", [](const test::TempDir&) { return true; }},
      {"the hidden copy is made", [](const test::TempDir& d) { return file_exists(d / "ZUL00002.000"); }},
      {"the new files are being written", [](const test::TempDir& d) { return !list_files(d.path(), "ZT*.TMP").empty(); }},
      {"the old index is gone", [](const test::TempDir& d) { return !file_exists(d / "ZULPAGER.SRT"); }},
      {"the new table is in place", [&](const test::TempDir& d) {
         std::error_code ec;
         return !file_exists(d / "ZULPAGER.SRT") && std::filesystem::file_size(d / "ZULPAGER.NGA", ec) == copy_size;
       }},
  };
  const std::vector<std::string>& fresh_sorted = fresh;  // made in name order
  for (const auto& p : points) {
    std::remove(table().c_str());
    std::remove(index().c_str());
    std::remove((dir / "ZUL00002.000").c_str());
    make_table(old);
    killed_when([&] { restore(); }, [&] { return p.reached(dir); });
    const std::vector<std::string> now = names_in(table());
    EXPECT_TRUE(now == old || now == fresh) << p.point << ": " << now.size() << " records";
    if (file_exists(index())) {
      EXPECT_EQ(names_by_index(), now == old ? old : fresh_sorted) << p.point;
    }
    f.keys.push({kEnter, kEnter});
    EXPECT_TRUE(restore()) << p.point << ": a restore run again";
    EXPECT_EQ(names_by_index(), fresh_sorted) << p.point;
    EXPECT_TRUE(list_files(dir.path(), "ZT*.TMP").empty()) << p.point << ": no temporary file is left";
  }
}

TEST_F(CrashTest, TheOldBackupOrTheNewOne) {
  make_copy(table(), fresh);
  const std::string old_backup = "the old backup";
  const struct {
    const char* point;
    std::function<bool(const test::TempDir&)> reached;
  } points[] = {
      {"at once", [](const test::TempDir&) { return true; }},
      {"the copy has begun", [](const test::TempDir& d) {
         return std::distance(std::filesystem::directory_iterator(d.path()),
                              std::filesystem::directory_iterator{}) > 1;
       }},
      {"the backup has its size", [&](const test::TempDir& d) {
         return d.read("PAG2BKUP.FIL").size() > old_backup.size();
       }},
  };
  const std::string whole = dir.read(kPagerTable);
  for (const auto& p : points) {
    drive_a.write("PAG2BKUP.FIL", old_backup);
    killed_when([&] { ZULBACKUPS(ctx, kPagerTable, "PAG2BKUP.FIL", 2); },
                [&] { return p.reached(drive_a); });
    const std::string now = drive_a.read("PAG2BKUP.FIL");
    EXPECT_TRUE(now == old_backup || now == whole) << p.point << ": " << now.size() << " bytes";
  }
}

}  // namespace
}  // namespace zp
