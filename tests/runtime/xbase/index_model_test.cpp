// Many random changes to indexes, compared after each batch with a model
// (a sorted multiset of key and record number) through the independent
// checker, and with the order that navigation gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/ntx_index.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using Model = std::set<std::pair<std::string, std::uint32_t>>;

std::string random_key(std::mt19937& rng, int width) {
  // Few distinct keys, so equal keys are common.
  static const char* words[] = {"ADAMS", "BAKER", "baker", "CLARK", "DAVIS", "EVANS", "ÉCOLE", "ZED", ""};
  std::string k = words[rng() % 9];
  k += std::to_string(rng() % 7);
  return pad_right(k, static_cast<std::size_t>(width));
}

void expect_matches(const std::string& index_path, const Model& model, const char* when) {
  const test::NtxCheck c = test::check_ntx_bytes(test::file_bytes(index_path));
  ASSERT_TRUE(c.error.empty()) << when << ": " << c.error;
  ASSERT_EQ(c.items.size(), model.size()) << when;
  EXPECT_TRUE(std::equal(c.items.begin(), c.items.end(), model.begin())) << when;
}

// Key widths: 250 gives two keys a page (deep trees, a split or merge on
// almost every change); 40 is the pager table's.
class IndexModel : public ::testing::TestWithParam<int> {};

TEST_P(IndexModel, RandomAppendsChangesAndDeletesThroughTheWorkArea) {
  const int width = GetParam();
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  settings.deleted = false;
  const std::string table = dir / "T.DBF", index = dir / "T.NTX";
  ASSERT_TRUE(DbfTable::create(table, {{"NAME", 'C', width, 0}, {"N", 'N', 5, 0}}, &clock).ok());
  WorkArea a(&clock, &settings);
  ASSERT_TRUE(a.use(table, OpenMode::Shared).ok());
  ASSERT_TRUE(a.create_index(index, "NAME").ok());
  std::mt19937 rng(width);
  Model model;
  std::vector<std::string> key_of(1);  // by record number
  for (int round = 0; round < 30; ++round) {
    for (int op = 0; op < 40; ++op) {
      const unsigned pick = rng() % 10;
      if (pick < 5 || key_of.size() == 1) {
        const std::string k = random_key(rng, width);
        ASSERT_TRUE(a.append_record({{"NAME", Value::text(k)}}).ok());
        key_of.push_back(k);
        model.insert({k, a.recno()});
      } else {
        const auto r = static_cast<std::uint32_t>(1 + rng() % (key_of.size() - 1));
        ASSERT_TRUE(a.go_to(r).ok());
        ASSERT_TRUE(a.lock_record().ok());
        if (pick < 9) {
          const std::string k = random_key(rng, width);
          ASSERT_TRUE(a.put("NAME", Value::text(k)).ok());
          ASSERT_TRUE(a.commit().ok());
          model.erase({key_of[r], r});
          model.insert({k, r});
          key_of[r] = k;
        } else {
          ASSERT_TRUE(a.delete_record().ok());  // stays in the index
        }
      }
    }
    ASSERT_TRUE(a.unlock().ok());
    expect_matches(index, model, ("round " + std::to_string(round)).c_str());
    // Navigation visits the same order.
    std::vector<std::uint32_t> walked;
    for (a.go_top(); !a.eof(); a.skip()) walked.push_back(a.recno());
    std::vector<std::uint32_t> want;
    for (const auto& [k, r] : model) want.push_back(r);
    ASSERT_EQ(walked, want) << "round " << round;
  }
  // A rebuild gives the same order as the updates that led to it.
  a.close();
  ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
  ASSERT_TRUE(a.set_index({index}).ok());
  ASSERT_TRUE(a.reindex().ok());
  a.close();
  expect_matches(index, model, "after reindex");
}

TEST_P(IndexModel, InsertAndRemoveDownToEmptyReusesFreePages) {
  const int width = GetParam();
  test::TempDir dir;
  const std::string table = dir / "T.DBF", index = dir / "T.NTX";
  ASSERT_TRUE(DbfTable::create(table, {{"NAME", 'C', width, 0}}).ok());
  DbfTable t;
  ASSERT_TRUE(t.open(table, {}).ok());
  ASSERT_TRUE(NtxIndex::build(index, "name", t).ok());
  NtxIndex ix;
  ASSERT_TRUE(ix.open(index, {}).ok());
  std::mt19937 rng(7);
  Model model;
  std::uint32_t next_rec = 1;
  for (int i = 0; i < 600; ++i) {
    const std::string k = random_key(rng, width);
    ASSERT_TRUE(ix.insert(k, next_rec).ok());
    model.insert({k, next_rec++});
  }
  expect_matches(index, model, "after inserts");
  std::vector<std::pair<std::string, std::uint32_t>> items(model.begin(), model.end());
  std::shuffle(items.begin(), items.end(), rng);
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_TRUE(ix.remove(items[i].first, items[i].second).ok()) << i;
    model.erase(items[i]);
    if (i % 97 == 0) expect_matches(index, model, ("removing " + std::to_string(i)).c_str());
  }
  expect_matches(index, model, "empty");
  EXPECT_EQ(ix.remove(items[0].first, items[0].second).code, DbCode::NotFound);
  NtxCursor c;
  ASSERT_TRUE(ix.first(c).ok());
  EXPECT_FALSE(c.valid);
  // While the index is open, the station keeps a few free pages out of the
  // list for its next changes; closing gives them back, and then nothing
  // is lost: every page is in the tree or on the free list.
  auto pages_outside = [&] {
    const test::NtxCheck c = test::check_ntx_bytes(test::file_bytes(index));
    return static_cast<int>(test::file_bytes(index).size() / 1024) - c.pages_in_tree - c.free_pages - 1;
  };
  EXPECT_LE(pages_outside(), 64);
  ix.close();
  const test::NtxCheck emptied = test::check_ntx_bytes(test::file_bytes(index));
  EXPECT_GT(emptied.free_pages, 0);
  const std::size_t emptied_size = test::file_bytes(index).size();
  EXPECT_EQ(static_cast<std::size_t>(emptied.pages_in_tree + emptied.free_pages + 1) * 1024, emptied_size);
  ASSERT_TRUE(ix.open(index, {}).ok());
  // New pages come from the free list before the file grows.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(ix.insert(random_key(rng, width), next_rec++).ok());
  EXPECT_LE(test::file_bytes(index).size(), emptied_size);
  EXPECT_TRUE(test::check_ntx_bytes(test::file_bytes(index)).error.empty());
}

TEST_P(IndexModel, BuildOfAFilledTableMatchesTheChecker) {
  const int width = GetParam();
  test::TempDir dir;
  const std::string table = dir / "T.DBF", index = dir / "T.NTX";
  ASSERT_TRUE(DbfTable::create(table, {{"NAME", 'C', width, 0}}).ok());
  Model model;
  std::mt19937 rng(3);
  {
    WorkArea a;
    ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    // Sizes around page boundaries give every shape of right edge.
    for (int n = 1; n <= 400; ++n) {
      const std::string k = random_key(rng, width);
      ASSERT_TRUE(a.append_record({{"NAME", Value::text(k)}}).ok());
      model.insert({k, a.recno()});
      if (n < 40 || n % 37 == 0) {
        ASSERT_TRUE(NtxIndex::build(index, "NAME", a.table()).ok());
        expect_matches(index, model, ("build of " + std::to_string(n)).c_str());
      }
    }
  }
}

// A table whose keys do not fit one sorting run in memory: the build sorts
// runs, spills them and merges them. Keys share long beginnings and repeat,
// so the sort goes deep into the key and the record number decides ties.
TEST(IndexBuild, ATableLargerThanOneRunIsSortedThroughTheSpillFile) {
  test::TempDir dir;
  const std::string table = dir / "BIG.DBF", index = dir / "BIG.NTX";
  constexpr int kWidth = 100;
  constexpr std::uint32_t kRecords = 140000;
  ASSERT_TRUE(DbfTable::create(table, {{"NAME", 'C', kWidth, 0}}).ok());
  std::string bytes = test::file_bytes(table);
  bytes.pop_back();  // the end-of-file byte goes after the records
  Model model;
  std::mt19937 rng(11);
  static const char* stems[] = {"A LONG COMMON BEGINNING OF A NAME, ", "A LONG COMMON BEGINNING OF ANOTHER, ", "Z"};
  for (std::uint32_t r = 1; r <= kRecords; ++r) {
    const std::string key = pad_right(std::string(stems[rng() % 3]) + std::to_string(rng() % 50000), kWidth);
    bytes += ' ' + key;
    model.insert({key, r});
  }
  bytes += '\x1A';
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((kRecords >> (8 * i)) & 0xFF);
  dir.write("BIG.DBF", bytes);
  DbfTable t;
  TableOptions o;
  o.mode = OpenMode::Exclusive;
  ASSERT_TRUE(t.open(table, o).ok());
  ASSERT_TRUE(NtxIndex::build(index, "NAME", t).ok());
  expect_matches(index, model, "after the build");
  t.close();
  // The spill file goes with the build.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(KeyWidths, IndexModel, ::testing::Values(250, 40));

}  // namespace
}  // namespace zp
