// An index that does not match its table is never used as if it did: the
// open check refuses one whose entries differ in number from the records or
// name records past the end, and a move in index order refuses a record
// that does not hold its entry's key. Batched walks hold the read lock over
// several steps and let go of it when told, and when a step fails.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

struct Indexed {
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  std::string table = dir / "P.DBF";
  std::string index = dir / "P.NTX";
  explicit Indexed(int records) {
    settings.deleted = true;
    EXPECT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    for (int i = 0; i < records; ++i)
      EXPECT_TRUE(a.append_record({{"NAME", Value::text("P" + std::to_string(1000 + i))}}).ok());
    EXPECT_TRUE(a.create_index(index, "NAME").ok());
  }
  std::unique_ptr<WorkArea> station(bool with_index, OpenMode mode = OpenMode::Shared) {
    auto a = std::make_unique<WorkArea>(&clock, &settings);
    EXPECT_TRUE(a->use(table, mode).ok());
    if (with_index) {
      EXPECT_TRUE(a->set_index({index}).ok());
    }
    return a;
  }
};

struct Mismatch {
  const char* name;
  // Changes the table behind the index's back.
  std::function<void(WorkArea& without_index)> spoil;
  bool refused_at_open;  // else found by the first move over the record
};

const Mismatch kMismatches[] = {
    {"a record appended without the index",
     [](WorkArea& a) { ASSERT_TRUE(a.append_record({{"NAME", Value::text("P0500")}}).ok()); }, true},
    {"records packed away without the index",
     [](WorkArea& a) {
       ASSERT_TRUE(a.go_to(2).ok());
       ASSERT_TRUE(a.delete_record().ok());
       ASSERT_TRUE(a.pack().ok());
     },
     true},
    {"a key changed without the index",
     [](WorkArea& a) {
       ASSERT_TRUE(a.go_to(3).ok());
       ASSERT_TRUE(a.put("NAME", Value::text("P1001")).ok());
       ASSERT_TRUE(a.commit().ok());
     },
     false},
};

class IndexTrust : public ::testing::TestWithParam<Mismatch> {};

TEST_P(IndexTrust, AMismatchIsDamageAndTheIndexIsNotWritten) {
  Indexed s(6);
  {
    WorkArea a(&s.clock, &s.settings);
    ASSERT_TRUE(a.use(s.table, OpenMode::Exclusive).ok());
    GetParam().spoil(a);
  }
  const std::string before = test::file_bytes(s.index);
  if (GetParam().refused_at_open) {
    // A bare open of the index refuses it (its header's count of entries
    // against the table's records), and so does the open check.
    auto a = s.station(false);
    const DbStatus open = a->set_index({s.index});
    EXPECT_EQ(open.code, DbCode::Damaged) << open.message;
    EXPECT_NE(open.message.find(s.index), std::string::npos) << open.message;
    EXPECT_EQ(a->index_count(), 0u);
    NtxIndex ix;
    ASSERT_TRUE(ix.open(s.index, NtxOptions{}).ok());
    EXPECT_EQ(ix.check_entries(a->table()).code, DbCode::Damaged);
    EXPECT_EQ(ix.insert("P0001", 1).code, DbCode::Damaged) << "never written";
    ix.close();
    EXPECT_EQ(test::file_bytes(s.index), before);
    a.reset();
    a = s.station(false, OpenMode::Exclusive);
    ASSERT_TRUE(a->create_index(s.index, "NAME").ok());
    EXPECT_TRUE(a->check_indexes().ok());
    EXPECT_TRUE(a->verify_indexes().ok());
    return;
  }
  auto a = s.station(true);
  const DbStatus check = a->check_indexes();
  {
    ASSERT_TRUE(check.ok()) << check.message;
    ASSERT_TRUE(a->seek("P1001").ok());
    DbStatus s1 = a->skip(1);
    if (s1.ok()) s1 = a->skip(1);
    EXPECT_EQ(s1.code, DbCode::Damaged) << s1.message;
  }
  EXPECT_EQ(a->controlling()->damage().code, DbCode::Damaged);
  // Never written from now on: an append keeps the record and reports it.
  EXPECT_EQ(a->append_record({{"NAME", Value::text("P0001")}}).code, DbCode::Damaged);
  EXPECT_EQ(test::file_bytes(s.index), before);
  // A rebuild mends it (a bare open refuses it now: the table holds one
  // record more than its entries).
  a.reset();
  a = s.station(false, OpenMode::Exclusive);
  EXPECT_EQ(a->set_index({s.index}).code, DbCode::Damaged);
  ASSERT_TRUE(a->create_index(s.index, "NAME").ok());
  EXPECT_TRUE(a->check_indexes().ok());
  EXPECT_TRUE(a->verify_indexes().ok());
}

INSTANTIATE_TEST_SUITE_P(Mismatches, IndexTrust, ::testing::ValuesIn(kMismatches),
                         [](const ::testing::TestParamInfo<Mismatch>& i) { return std::to_string(i.index); });

TEST(IndexTrust, AMatchingIndexPassesTheOpenCheck) {
  Indexed s(40);
  auto a = s.station(true);
  ASSERT_TRUE(a->go_to(5).ok());
  ASSERT_TRUE(a->lock_record().ok());
  ASSERT_TRUE(a->delete_record().ok());  // deleted records keep their entries
  ASSERT_TRUE(a->unlock().ok());
  EXPECT_TRUE(a->check_indexes().ok());
}

TEST(IndexTrust, AnAppendToATableOpenedReadOnlyIsRefusedAtOnce) {
  Indexed s(3);
  WorkArea a(&s.clock, &s.settings);
  ASSERT_TRUE(a.use(s.table, OpenMode::Shared, true).ok());
  ASSERT_TRUE(a.set_index({s.index}).ok());
  const std::int64_t before = s.clock.steady_ms();
  EXPECT_EQ(a.append_blank().code, DbCode::IoError);
  EXPECT_EQ(s.clock.steady_ms(), before);  // no wait for an index lock it could never take
  EXPECT_EQ(a.reccount(), 3u);
}

TEST(BatchedWalk, HoldsTheReadLockUntilPausedAndSeesChangesAtTheNextBatch) {
  Indexed s(20);
  auto walker = s.station(true);
  auto writer = s.station(true);
  BatchedWalk batch(*walker);
  ASSERT_TRUE(walker->go_top().ok());
  ASSERT_TRUE(walker->skip(1).ok());
  EXPECT_EQ(rtrim(walker->get("NAME").str()), "P1001");
  // The walk holds the read lock: an append waits its bound and gives up,
  // without having written the record.
  EXPECT_EQ(writer->append_record({{"NAME", Value::text("P1001A")}}).code, DbCode::LockFailed);
  EXPECT_TRUE(writer->net_error());
  EXPECT_EQ(writer->reccount(), 20u);
  batch.pause();
  ASSERT_TRUE(writer->append_record({{"NAME", Value::text("P1001A")}}).ok());
  ASSERT_TRUE(writer->unlock().ok());
  // The next batch sees the new record in its place.
  ASSERT_TRUE(walker->skip(1).ok());
  EXPECT_EQ(rtrim(walker->get("NAME").str()), "P1001A");
  // A change of the walker's own takes the update lock between batches;
  // the record moves to its new place, the last.
  ASSERT_TRUE(walker->lock_record().ok());
  ASSERT_TRUE(walker->put("NAME", Value::text("P1999")).ok());
  ASSERT_TRUE(walker->skip(1).ok());
  EXPECT_TRUE(walker->eof());
  ASSERT_TRUE(walker->go_bottom().ok());
  EXPECT_EQ(rtrim(walker->get("NAME").str()), "P1999");
  EXPECT_TRUE(walker->check_indexes().ok());
}

TEST(BatchedWalk, ABatchEndsAfterItsStepsOrItsTime) {
  Indexed s(WorkArea::kBatchSteps + 10);
  auto walker = s.station(true);
  auto writer = s.station(true);
  auto writer_can_append = [&] {
    const DbStatus st = writer->append_record({{"NAME", Value::text("Z")}});
    writer->unlock();
    return st.ok();
  };
  {
    BatchedWalk batch(*walker);
    ASSERT_TRUE(walker->go_top().ok());
    // The writer's failed wait moves the virtual clock past the batch time:
    // the next step lets go and takes the lock again.
    EXPECT_FALSE(writer_can_append());
    ASSERT_TRUE(walker->skip(1).ok());
    EXPECT_FALSE(writer_can_append());
  }
  EXPECT_TRUE(writer_can_append());  // the batch's end lets go
  // skip(n) walks in batches of its own and lets go at its end.
  ASSERT_TRUE(walker->go_top().ok());
  ASSERT_TRUE(walker->skip(WorkArea::kBatchSteps + 5).ok());
  EXPECT_FALSE(walker->eof());
  EXPECT_TRUE(writer_can_append());
}

TEST(BatchedWalk, AFailedStepLetsGoOfTheBatch) {
  Indexed s(6);
  {
    WorkArea a(&s.clock, &s.settings);
    ASSERT_TRUE(a.use(s.table, OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.go_to(3).ok());
    ASSERT_TRUE(a.put("NAME", Value::text("P1001")).ok());  // the index keeps P1002
    ASSERT_TRUE(a.commit().ok());
  }
  auto walker = s.station(true);
  auto other = s.station(true);
  BatchedWalk batch(*walker);
  ASSERT_TRUE(walker->go_top().ok());
  DbStatus st = walker->skip(1);
  if (st.ok()) st = walker->skip(1);
  ASSERT_EQ(st.code, DbCode::Damaged) << st.message;
  // The walker shows the failure next, a wait: the lock is not held over it.
  ASSERT_TRUE(other->controlling()->hold(true).ok());
  other->controlling()->release();
}

}  // namespace
}  // namespace zp
