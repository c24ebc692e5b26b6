// The clean-up: deleted records gone for good and the index rebuilt under
// one exclusive hold, whether the index was sound, missing or damaged; a
// missing, busy or damaged table reported and left as it was; a header that
// counts records the file lacks is told and set right by the pack.
#include <gtest/gtest.h>

#include "datafiles/cleanup.h"
#include "datafiles/datafiles_fixture.h"
#include "store/other_station.h"

namespace zp {
namespace {

struct CleanupTest : test::DataFilesFixture {
  bool clean_up() { return ZULFILEPAK(ctx, kPagerTable, 2); }
};

TEST_F(CleanupTest, PacksAndRebuildsTheIndexWhateverItsState) {
  const struct {
    const char* index_state;
    void (*spoil)(const std::string& index);
  } cases[] = {
      {"sound", [](const std::string&) {}},
      {"missing", [](const std::string& ix) { std::remove(ix.c_str()); }},
      {"damaged", [](const std::string& ix) { std::FILE* f = std::fopen(ix.c_str(), "wb"); std::fputs("garbage", f); std::fclose(f); }},
      // A sound header over entries that no longer match the table: the
      // open check would refuse it, the pack writes it anew.
      {"an entry short", [](const std::string& ix) {
         NtxIndex n;
         NtxOptions o;
         o.mode = OpenMode::Exclusive;
         EXPECT_TRUE(n.open(ix, o).ok());
         EXPECT_TRUE(n.remove("DAVIS", 4).ok());
       }},
  };
  for (const auto& c : cases) {
    make_table({"CLARK", "ADAMS", "BAKER", "DAVIS"}, {"ADAMS", "DAVIS"});
    c.spoil(index());
    EXPECT_TRUE(clean_up()) << c.index_state;
    EXPECT_EQ(names_in(table()), (std::vector<std::string>{"CLARK", "BAKER"})) << c.index_state;
    EXPECT_EQ(names_by_index(), (std::vector<std::string>{"BAKER", "CLARK"})) << c.index_state;
    EXPECT_TRUE(shown_at(2, 28, "DATA FILE MAINTENANCE"));
    EXPECT_TRUE(shown_at(5, 1, "Please wait"));
    EXPECT_TRUE(shown_at(1, 1, "Indexing"));
    EXPECT_FALSE(ctx.areas.current().used()) << "the table is closed";
    EXPECT_EQ(row(5), std::string(80, ' ')) << "the screen is cleared";
    std::remove(table().c_str());
    std::remove(index().c_str());
  }
}

TEST_F(CleanupTest, MissingTableSendsTheOperatorToTheBackups) {
  f.keys.push('x');
  EXPECT_FALSE(clean_up());
  EXPECT_TRUE(shown_at(1, 1, "The file  ZULPAGER.NGA does not exist.  Restore a copy from your backups."));
  EXPECT_TRUE(shown_at(2, 1, "Press any key to continue..."));
  EXPECT_FALSE(file_exists(index())) << "no index is built";
}

TEST_F(CleanupTest, BusyOrDamagedTableIsLeftAsItWas) {
  make_table({"CLARK", "ADAMS"}, {"ADAMS"});
  const std::string before = dir.read(kPagerTable);
  {
    auto other = test::OtherStation::exclusive(table());
    f.keys.push_after_ms(test::kAfterTheRetriesMs, 'x');
    EXPECT_FALSE(clean_up());
  }
  EXPECT_TRUE(shown_at(5, 1, "The file(s) are busy.  Someone is using the file."));
  EXPECT_TRUE(shown_at(6, 1, "Press any key to continue..."));
  EXPECT_EQ(dir.read(kPagerTable), before);

  // A header cut short: refused with the engine's reason, nothing offered.
  dir.write(kPagerTable, before.substr(0, 20));
  f.keys.push('x');
  EXPECT_FALSE(clean_up());
  EXPECT_EQ(dir.read(kPagerTable), before.substr(0, 20)) << "untouched";
  const std::string message = frame_row(frames().size() - 1, 5);
  EXPECT_EQ(message.find("ZULPAGER.NGA: table damaged"), 1u) << "the engine's message at row 5, column 1: " << message;
  EXPECT_FALSE(shown("The table can be mended"));
}

// A header that counts records a power failure kept from the disk: the
// clean-up opens the records held whole, says once how many were lost, and
// its pack leaves a header that counts what the file holds.
TEST_F(CleanupTest, AHeaderThatCountsRecordsTheFileLacksIsToldAndMendedByThePack) {
  make_table({"CLARK", "ADAMS", "BAKER"}, {"ADAMS"});
  std::string torn = dir.read(kPagerTable);
  torn[4] = '\x05';  // two records more than the file holds
  dir.write(kPagerTable, torn);
  f.keys.push('x');  // the key that ends the note of the loss
  EXPECT_TRUE(clean_up());
  EXPECT_TRUE(shown_at(24, 0, "2 records added just before a power failure were lost"));
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(names_in(table()), (std::vector<std::string>{"CLARK", "BAKER"}));
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"BAKER", "CLARK"}));
  EXPECT_EQ(static_cast<unsigned char>(dir.read(kPagerTable)[4]), 2u) << "the header counts the records held";
  EXPECT_TRUE(list_files(dir.path(), "ZT*.TMP").empty()) << "no copy left behind";
}

}  // namespace
}  // namespace zp
