// Writes that fail at the file seam: for N = 1, 2, ... the N-th write of a
// scenario fails; every run ends in success or a named error, and the files
// stay usable: the table opens with a header count the file backs, and the
// index is either right or reported (and then rebuilt).
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

class FailNth : public WriteGate {
 public:
  explicit FailNth(int n) : n_(n) {}
  bool allow_write() override { return ++seen_ != n_; }
  bool fired() const { return seen_ >= n_; }

 private:
  int n_, seen_ = 0;
};

// The scenario: appends with the index open, a key change, a delete, a
// pack. Gives the first failure, or success.
DbStatus scenario(const std::string& table, const std::string& index, Clock& clock, WriteGate& gate,
                  RunSettings& settings) {
  WorkArea a(&clock, &settings);
  TableOptions o;
  o.mode = OpenMode::Exclusive;
  o.gate = &gate;
  ZP_TRY(a.use(table, o));
  ZP_TRY(a.set_index({index}));
  for (const char* n : {"MIKE", "ALPHA", "ZULU", "BRAVO"}) ZP_TRY(a.append_record({{"NAME", Value::text(n)}}));
  ZP_TRY(a.go_to(1));
  ZP_TRY(a.put("NAME", Value::text("CHARLIE")));
  ZP_TRY(a.commit());
  ZP_TRY(a.go_to(2));
  ZP_TRY(a.delete_record());
  ZP_TRY(a.pack());
  return a.close();
}

TEST(FaultInjection, EveryFailedWriteEndsInANamedErrorAndUsableFiles) {
  test::VirtualClock clock;
  RunSettings settings;
  settings.deleted = true;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n));
    test::TempDir dir;
    const std::string table = dir / "T.DBF", index = dir / "T.NTX";
    ASSERT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
    {
      WorkArea a(&clock);
      ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
      ASSERT_TRUE(a.create_index(index, "NAME").ok());
    }
    FailNth gate(n);
    const DbStatus s = scenario(table, index, clock, gate, settings);
    if (!gate.fired()) {
      ASSERT_TRUE(s.ok()) << s.message;
      ASSERT_GT(n, 5);
      break;
    }
    EXPECT_TRUE(s.code == DbCode::IoError || s.code == DbCode::Damaged) << s.message;
    EXPECT_NE(s.message.find(" "), std::string::npos);

    // Integrity: the table opens and its count is backed by the file.
    WorkArea a(&clock, &settings);
    ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    const std::string bytes = test::file_bytes(table);
    const std::uint32_t header_count = static_cast<unsigned char>(bytes[4]);
    EXPECT_LE(header_count, a.reccount());
    EXPECT_TRUE(a.table().damage().ok());
    // The index is right, or reported and rebuilt.
    DbStatus v = a.set_index({index});
    if (v.ok()) v = a.verify_indexes();
    if (!v.ok()) {
      EXPECT_EQ(v.code, DbCode::Damaged) << v.message;
      ASSERT_TRUE(NtxIndex::build(index, "NAME", a.table()).ok());
      ASSERT_TRUE(a.set_index({index}).ok());
      ASSERT_TRUE(a.verify_indexes().ok());
    }
    EXPECT_TRUE(test::check_ntx_bytes(test::file_bytes(index)).error.empty());
    // Nothing but the table and its index is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  }
}

}  // namespace
}  // namespace zp
