// Opening the pager table: ZULNETUSE against a table that another process
// holds exclusive (five attempts a second apart, whatever the third
// argument; a key shortens a wait), the busy-file window, an index that is
// missing or damaged (reported as missing, never written), and a table that
// cannot be used (the error window, never written).
#include <gtest/gtest.h>

#include "runtime/widgets/form.h"
#include "runtime/xbase/xbase_test_util.h"
#include "store/other_station.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using key::kEnter;
using key::kEsc;
using test::OtherStation;

struct PagerOpening : test::StoreFixture {
  // Any row of the snapshot that holds the text.
  bool shows(const Cells& cells, const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (cells.row_text(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PagerOpening, NetUseMakesFiveAttemptsWhateverTheWaitArgument) {
  make_table({"ADAMS"});
  OtherStation other = OtherStation::exclusive(table());
  for (int wait : {5, 0, 1, 12}) {
    Value v = Value::text("X");
    Form form(f.rt);
    form.add(field_on(5, 5, "V", v));
    const std::int64_t before = now_ms();
    DbStatus why;
    EXPECT_FALSE(ZULNETUSE(ctx, "zulpager.nga", false, wait, &why)) << wait;
    EXPECT_EQ(now_ms() - before, 5000) << wait;
    EXPECT_EQ(why.code, DbCode::SharingConflict) << wait;
    EXPECT_FALSE(area().used());
    EXPECT_EQ(form.pending(), 0u) << "pending fields are discarded";
  }

  // A key ends one wait early and is consumed.
  f.keys.push_after_ms(300, 'x');
  const std::int64_t before = now_ms();
  EXPECT_FALSE(ZULNETUSE(ctx, kPagerTable, true, 5));
  EXPECT_EQ(now_ms() - before, 4300);
  EXPECT_TRUE(f.keys.empty());

  other.release();
  const std::int64_t at = now_ms();
  ASSERT_TRUE(ZULNETUSE(ctx, kPagerTable, false, 5));
  EXPECT_EQ(now_ms(), at);
  EXPECT_FALSE(area().table().exclusive());
  ASSERT_TRUE(ZULNETUSE(ctx, kPagerTable, true, 5));
  EXPECT_TRUE(area().table().exclusive());
}

TEST_F(PagerOpening, BusyTableShowsTheBusyFileWindow) {
  make_table({"ADAMS"});
  OtherStation other = OtherStation::exclusive(table());
  ctx.areas.select('C');
  f.console.say(12, 12, "UNDER THE WINDOW");
  const std::string before = f.dump();
  f.keys.push_after_ms(6000, kSnapshotKey);  // after the five waits, while the window waits
  f.keys.push('x');
  EXPECT_EQ(open_pager_table(ctx), PagerOpen::Busy);
  EXPECT_EQ(ctx.areas.selected(), 'A');
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 12, 12, 29), "Busy File: Zulmark Pager File");
  EXPECT_EQ(snapshots[0].at(10, 10).ch, 201);
  EXPECT_EQ(snapshots[0].at(14, 59).ch, 188);
  EXPECT_EQ(snapshots[0].at(13, 40).ch, 176);
  EXPECT_EQ(f.dump(), before);
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(PagerOpening, DamagedIndexIsReportedLikeAMissingOne) {
  std::vector<std::string> names;
  for (int i = 40; i > 0; --i) names.push_back("NAME" + std::to_string(100 + i));
  make_table(names);
  const std::string good = test::file_bytes(index());
  const auto root = static_cast<std::size_t>(static_cast<unsigned char>(good[4]) |
                                             static_cast<unsigned char>(good[5]) << 8);
  ASSERT_GT(root, 2048u) << "the tree needs more than one level for the page case";

  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"missing", [&] { std::filesystem::remove(index()); }},
      {"not an index", [&] { dir.write(kPagerIndex, std::string(2048, 'x')); }},
      {"cut short", [&] { dir.write(kPagerIndex, good.substr(0, 1024)); }},
      {"another key of the same width",
       [&] {
         WorkArea a(&f.clock);
         ASSERT_TRUE(a.use(table(), OpenMode::Exclusive).ok());
         ASSERT_TRUE(a.create_index(index(), "FROM").ok());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write(kPagerIndex, good);
    c.spoil();
    const std::string spoiled = test::file_bytes(index());
    std::string reason;
    EXPECT_EQ(open_pager_table(ctx, &reason), PagerOpen::IndexMissing);
    EXPECT_FALSE(reason.empty());
    ASSERT_TRUE(area().used());
    EXPECT_EQ(area().index_count(), 0u);
    EXPECT_EQ(name(), "NAME140");  // record order
    ZULVIEW(ctx);
    EXPECT_EQ(name(), "NAME139");
    ctx.close_tables();
    EXPECT_EQ(test::file_bytes(index()), spoiled) << "a damaged index is never written";
  }
  // A page broken inside the tree, where the open check (in constant time)
  // does not look: the walk that reaches it refuses it, and nothing writes it.
  std::string broken = good;
  broken[root - 1024] = '\xFF';
  broken[root - 1023] = '\xFF';
  dir.write(kPagerIndex, broken);
  ASSERT_EQ(open_pager_table(ctx), PagerOpen::Ready);
  EXPECT_EQ(area().verify_indexes().code, DbCode::Damaged);
  ctx.close_tables();
  EXPECT_EQ(test::file_bytes(index()), broken) << "a damaged index is never written";
}

TEST_F(PagerOpening, IndexMissingScreenClosesTheTablesAndWaitsForAKey) {
  make_table({"ANN"});
  std::filesystem::remove(index());
  ASSERT_EQ(open_pager_table(ctx), PagerOpen::IndexMissing);
  f.rt.con.say(10, 10, "left over");
  f.keys.push({kSnapshotKey, 'x'});
  show_index_missing(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 1, 0, 42), " Index missing, Select Clean-up file from ");
  EXPECT_EQ(snapshots[0].row_text(10), std::string(80, ' '));
  EXPECT_FALSE(area().used()) << "every table is closed";
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(PagerOpening, UnusableTableGivesTheErrorWindowAndIsNeverWritten) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* shown;
  };
  const Case cases[] = {
      {"missing", [] {}, "ZULPAGER.NGA cannot be opened"},
      {"header longer than the file",
       [&] {
         make_table({"ADAMS"});
         std::string b = test::file_bytes(table());
         b[8] = b[9] = '\x7F';
         dir.write(kPagerTable, b);
       },
       "ZULPAGER.NGA is damaged"},
      {"header cut short", [&] { dir.write(kPagerTable, std::string(20, '\x03')); },
       "ZULPAGER.NGA is damaged"},
      {"another structure",
       [&] { ASSERT_TRUE(DbfTable::create(table(), {{"NAME", 'C', 40, 0}}, &f.clock).ok()); },
       "ZULPAGER.NGA is not a pager table: the field FROM is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(table());
    c.make();
    const std::string bytes = test::file_bytes(table());
    snapshots.clear();
    f.keys.push({kSnapshotKey, 'Q'});
    EXPECT_EQ(open_pager_table(ctx), PagerOpen::Quit);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(shows(snapshots[0], c.shown)) << snapshots[0].row_text(10) << "\n" << snapshots[0].row_text(11);
    EXPECT_FALSE(area().used());
    EXPECT_EQ(test::file_bytes(table()), bytes);
  }
}

TEST_F(PagerOpening, RetryOpensTheTableOnceItIsThere) {
  constexpr int kInstallKey = -8;  // F9: puts the table in place
  f.rt.bind_key(kInstallKey, [this](const std::string&, int, const std::string&) { make_table({"ADAMS"}); });
  f.keys.push({kInstallKey, kEnter});
  EXPECT_EQ(open_pager_table(ctx), PagerOpen::Ready);
  EXPECT_EQ(name(), "ADAMS");
}

TEST_F(PagerOpening, DeliveredTableAndIndexOpenTogether) {
  for (const char* name : {kPagerTable, kPagerIndex})
    std::filesystem::copy_file(std::string(ZUL_STATION_DIR) + "/" + name, dir / name);
  open();
  EXPECT_EQ(area().index_count(), 1u);
  EXPECT_EQ(area().fields().size(), 97u);
}

}  // namespace
}  // namespace zp
