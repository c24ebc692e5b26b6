// Appends in batches (WorkArea::append_records) against the same records
// appended one by one: the tables come out byte for byte the same and the
// indexes hold the same entries in the same order, every key findable,
// checked by the independent reader; and the locks of a batch between
// stations.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// A table of people with an index on NAME (twenty records in it already)
// and one on CITY, in a directory of its own.
struct Station {
  test::TempDir dir;
  std::string table = dir / "P.DBF";
  std::vector<std::string> indexes{dir / "PN.NTX", dir / "PC.NTX"};

  explicit Station(Clock& clock) {
    EXPECT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    for (int i = 0; i < 20; ++i)
      EXPECT_TRUE(a.append_record({{"NAME", Value::text("SEED " + std::to_string(i % 7))}}).ok());
    EXPECT_TRUE(NtxIndex::build(indexes[0], "NAME", a.table()).ok());
    EXPECT_TRUE(NtxIndex::build(indexes[1], "CITY", a.table()).ok());
  }
};

// The values of record i of the run: few distinct names, so that equal keys
// (ordered by record number) are common.
std::pair<std::string, std::string> values_of(int i) {
  static const char* names[] = {"ADAMS", "BAKER", "CLARK", "baker", "ZED"};
  static const char* cities[] = {"OSLO", "ROME", "LIMA"};
  return {std::string(names[(i * 7) % 5]) + std::to_string(i % 11), cities[i % 3]};
}

Entries entries_of(const std::string& index_path) {
  const test::NtxCheck c = test::check_ntx_bytes(test::file_bytes(index_path));
  EXPECT_EQ(c.error, "") << index_path;
  return c.items;
}

struct BatchCase {
  const char* name;
  OpenMode mode;
  bool file_lock;  // the whole run under the table's file lock, as the imports do it
};

class BatchAppend : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchAppend, GivesTheTableAndTheIndexEntriesOfAppendsOneByOne) {
  const BatchCase& c = GetParam();
  test::VirtualClock clock;
  RunSettings settings;
  Station single(clock), batched(clock);
  constexpr int kRecords = 400;
  // Batch sizes from one record to a large run, splitting pages everywhere.
  const std::vector<int> sizes = {1, 2, 7, 30, 1, 120, 239};
  int total = 0;
  for (int n : sizes) total += n;
  ASSERT_EQ(total, kRecords);

  auto open = [&](Station& s, WorkArea& a) {
    ASSERT_TRUE(a.use(s.table, c.mode).ok());
    ASSERT_TRUE(a.set_index(s.indexes).ok());
    if (c.file_lock) {
      ASSERT_TRUE(a.lock_file().ok());
    }
  };
  {
    WorkArea a(&clock, &settings);
    open(single, a);
    for (int i = 0; i < kRecords; ++i) {
      const auto [name, city] = values_of(i);
      ASSERT_TRUE(a.append_record({{"NAME", Value::text(name)}, {"CITY", Value::text(city)}}).ok());
    }
    ASSERT_TRUE(a.close().ok());
  }
  {
    WorkArea a(&clock, &settings);
    open(batched, a);
    RecordBatch batch(a);
    int i = 0;
    for (int n : sizes) {
      batch.clear();
      for (int k = 0; k < n; ++k, ++i) {
        const auto [name, city] = values_of(i);
        batch.add_blank();
        ASSERT_TRUE(batch.set(a.field_index("NAME"), Value::text(name)).ok());
        ASSERT_TRUE(batch.set(a.field_index("CITY"), Value::text(city)).ok());
      }
      ASSERT_TRUE(a.append_records(batch).ok());
      // The last record of the batch is current, with its values.
      EXPECT_EQ(a.recno(), static_cast<std::uint32_t>(20 + i));
      EXPECT_EQ(rtrim(a.get("NAME").str()), values_of(i - 1).first);
      EXPECT_FALSE(a.eof());
    }
    ASSERT_TRUE(a.verify_indexes().ok());
    ASSERT_TRUE(a.close().ok());
  }
  EXPECT_EQ(test::file_bytes(batched.table), test::file_bytes(single.table));
  for (std::size_t k = 0; k < single.indexes.size(); ++k)
    EXPECT_EQ(entries_of(batched.indexes[k]), entries_of(single.indexes[k])) << "index " << k;

  // Every key is found, on the records that hold it.
  WorkArea a(&clock, &settings);
  ASSERT_TRUE(a.use(batched.table, OpenMode::Shared).ok());
  ASSERT_TRUE(a.set_index({batched.indexes[0]}).ok());
  ASSERT_TRUE(a.check_indexes().ok());
  for (int i = 0; i < kRecords; ++i) {
    const std::string name = values_of(i).first;
    ASSERT_TRUE(a.seek(name).ok());
    ASSERT_TRUE(a.found()) << name;
    std::set<std::uint32_t> holders;
    for (; !a.eof() && rtrim(a.get("NAME").str()) == name; a.skip()) holders.insert(a.recno());
    EXPECT_TRUE(holders.count(static_cast<std::uint32_t>(21 + i))) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BatchAppend,
                         ::testing::Values(BatchCase{"shared", OpenMode::Shared, false},
                                           BatchCase{"shared_under_file_lock", OpenMode::Shared, true},
                                           BatchCase{"exclusive", OpenMode::Exclusive, false}),
                         [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

RecordBatch named(WorkArea& a, std::initializer_list<const char*> names) {
  RecordBatch batch(a);
  for (const char* n : names) {
    batch.add_blank();
    EXPECT_TRUE(batch.set(a.field_index("NAME"), Value::text(n)).ok());
  }
  return batch;
}

// Two stations with the table open shared: `a` with both indexes, `b`
// with them too when `b_indexed`.
struct TwoStations {
  test::VirtualClock clock;
  RunSettings settings;
  Station s{clock};
  WorkArea a{&clock, &settings}, b{&clock, &settings};
  explicit TwoStations(bool b_indexed) {
    EXPECT_TRUE(a.use(s.table, OpenMode::Shared).ok());
    EXPECT_TRUE(a.set_index(s.indexes).ok());
    EXPECT_TRUE(b.use(s.table, OpenMode::Shared).ok());
    if (b_indexed) {
      EXPECT_TRUE(b.set_index(s.indexes).ok());
    }
  }
};

TEST(BatchAppendLocks, TheLastRecordStaysLockedAndTheOthersAreFree) {
  TwoStations two(false);
  WorkArea &a = two.a, &b = two.b;
  ASSERT_TRUE(a.lock_record(3).ok());
  ASSERT_TRUE(a.append_records(named(a, {"KING", "LOPEZ", "MOORE"})).ok());
  EXPECT_EQ(a.recno(), 23u);
  EXPECT_TRUE(a.is_locked(23));
  EXPECT_FALSE(a.is_locked(3));
  // The other station sees the records, and may lock every one but the last.
  EXPECT_EQ(b.reccount(), 23u);
  for (std::uint32_t r : {3u, 21u, 22u}) {
    EXPECT_TRUE(b.lock_record(r).ok()) << r;
    ASSERT_TRUE(b.unlock().ok());
  }
  EXPECT_EQ(b.lock_record(23).code, DbCode::LockFailed);
  ASSERT_TRUE(a.unlock().ok());
  EXPECT_TRUE(b.lock_record(23).ok());
}

TEST(BatchAppendLocks, ARecordToBeAppendedThatAnotherStationHoldsStopsTheWholeBatch) {
  TwoStations two(false);
  WorkArea &a = two.a, &b = two.b;
  const Station& s = two.s;
  // The other station holds record 22, which does not exist yet.
  ASSERT_TRUE(b.lock_record(22).ok());
  const std::string table_before = test::file_bytes(s.table);
  const Entries index_before = entries_of(s.indexes[0]);
  const DbStatus st = a.append_records(named(a, {"KING", "LOPEZ", "MOORE"}));
  EXPECT_EQ(st.code, DbCode::LockFailed);
  EXPECT_TRUE(a.net_error());
  EXPECT_EQ(test::file_bytes(s.table), table_before);
  EXPECT_EQ(entries_of(s.indexes[0]), index_before);
  // None of the new records' locks stayed behind; once it lets go, the batch goes in.
  ASSERT_TRUE(b.unlock().ok());
  ASSERT_TRUE(a.append_records(named(a, {"KING", "LOPEZ", "MOORE"})).ok());
  EXPECT_FALSE(a.net_error());
  EXPECT_EQ(a.reccount(), 23u);
  EXPECT_TRUE(a.verify_indexes().ok());
}

// Each station keeps the pages its changes freed, and grows the file for
// its own: two stations appending in turns never write into one page, and
// once both have closed every page is in the tree or on the free list.
TEST(BatchAppendLocks, TwoStationsAppendingInTurnsShareNoPage) {
  TwoStations two(true);
  WorkArea &a = two.a, &b = two.b;
  const Station& s = two.s;
  int next = 0;
  for (int round = 0; round < 60; ++round) {
    WorkArea& w = round % 2 ? b : a;
    if (round % 3 == 0) {
      RecordBatch batch(w);
      for (int k = 0; k < 1 + round % 7; ++k, ++next) {
        batch.add_blank();
        ASSERT_TRUE(batch.set(w.field_index("NAME"), Value::text(values_of(next).first)).ok());
      }
      ASSERT_TRUE(w.append_records(batch).ok()) << round;
    } else {
      ASSERT_TRUE(w.append_record({{"NAME", Value::text(values_of(next++).first)}}).ok()) << round;
    }
    ASSERT_TRUE(w.unlock().ok());
  }
  EXPECT_TRUE(a.verify_indexes().ok());
  EXPECT_TRUE(b.verify_indexes().ok());
  ASSERT_TRUE(a.close().ok());
  ASSERT_TRUE(b.close().ok());
  for (const std::string& path : s.indexes) {
    const std::string bytes = test::file_bytes(path);
    const test::NtxCheck c = test::check_ntx_bytes(bytes);
    ASSERT_EQ(c.error, "") << path;
    EXPECT_EQ(c.items.size(), static_cast<std::size_t>(20 + next)) << path;
    EXPECT_EQ(static_cast<std::size_t>(c.pages_in_tree + c.free_pages + 1) * 1024, bytes.size()) << path;
  }
}

TEST(BatchAppendLocks, AnEmptyBatchOrOneOfAnotherTableAppendsNothing) {
  test::VirtualClock clock;
  Station s(clock);
  test::TempDir other;
  ASSERT_TRUE(DbfTable::create(other / "O.DBF", {{"CODE", 'C', 3, 0}}, &clock).ok());
  WorkArea a(&clock), o(&clock);
  ASSERT_TRUE(a.use(s.table, OpenMode::Shared).ok());
  ASSERT_TRUE(o.use(other / "O.DBF", OpenMode::Shared).ok());
  EXPECT_TRUE(a.append_records(RecordBatch(a)).ok());
  RecordBatch foreign(o);
  foreign.add_blank();
  EXPECT_EQ(a.append_records(foreign).code, DbCode::BadArgument);
  EXPECT_EQ(a.reccount(), 20u);
}

}  // namespace
}  // namespace zp
