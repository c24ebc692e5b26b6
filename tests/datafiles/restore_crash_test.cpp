// The restore killed (SIGKILL) at points of its work: afterwards the table
// is the old one or the restored one, whole, and the index either matches
// it or is missing (which sends the operator to the clean-up); a restore
// run again then completes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "datafiles/datafiles_fixture.h"
#include "datafiles/restore.h"

namespace zp {
namespace {

using key::kEnter;

struct RestoreCrashTest : test::DataFilesFixture {
  RestoreCrashTest() {
    for (int i = 0; i < 3000; ++i) fresh.push_back("NEW" + std::to_string(100000 + i));
  }
  std::vector<std::string> fresh;

  bool restore() { return ZULRESTORE(ctx, kPagerTable, "PAG2BKUP.FIL", "ZUL00002.000", 2); }

  // Runs the restore in a child and kills it once `reached` holds (or it
  // ends by itself).
  void restore_killed_when(const std::function<bool()>& reached) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      f.keys.push({kEnter, kEnter});
      restore();
      ::_exit(0);
    }
    int status = 0;
    while (!reached() && ::waitpid(child, &status, WNOHANG) == 0) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
};

TEST_F(RestoreCrashTest, TheOldOrTheNewTableAndNeverAForeignIndex) {
  const std::vector<std::string> old = {"OLD1", "OLD2"};
  const struct {
    const char* point;
    std::function<bool(const test::TempDir&)> reached;
  } points[] = {
      {"at once", [](const test::TempDir&) { return true; }},
      {"the staged table appears", [](const test::TempDir& d) { return file_exists(d / "ZULPAGER.NEW"); }},
      {"the staged index appears", [](const test::TempDir& d) { return file_exists(d / "ZULPAGER.SNW"); }},
      {"the old index is gone", [](const test::TempDir& d) { return !file_exists(d / "ZULPAGER.SRT"); }},
      {"the staged table is in place", [](const test::TempDir& d) { return !file_exists(d / "ZULPAGER.NEW") && file_exists(d / "ZULPAGER.SNW"); }},
  };
  make_copy(drive_a / "PAG2BKUP.FIL", fresh);
  const std::vector<std::string>& fresh_sorted = fresh;  // made in name order
  for (const auto& p : points) {
    std::remove(table().c_str());
    std::remove(index().c_str());
    make_table(old);
    restore_killed_when([&] { return p.reached(dir); });
    const std::vector<std::string> now = names_in(table());
    EXPECT_TRUE(now == old || now == fresh) << p.point << ": " << now.size() << " records";
    if (file_exists(index())) {
      EXPECT_EQ(names_by_index(), now == old ? old : fresh_sorted) << p.point;
    }
    f.keys.push({kEnter, kEnter});
    EXPECT_TRUE(restore()) << p.point << ": a restore run again";
    EXPECT_EQ(names_by_index(), fresh_sorted) << p.point;
    EXPECT_FALSE(file_exists(dir / "ZULPAGER.NEW")) << p.point;
  }
}

}  // namespace
}  // namespace zp
