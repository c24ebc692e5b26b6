// Opening the pager table: ZULNETUSE against a table that another process
// holds exclusive (five attempts a second apart, whatever the third
// argument; a key shortens a wait), the busy-file window, an index that is
// missing or damaged (rebuilt by the station that can hold the table,
// otherwise reported as missing and never written), records lost at the
// end of the table (told once), and a table that cannot be used (the error
// window, or given back when unattended; never written).
#include <gtest/gtest.h>

#include <optional>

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
    // Looks within single rows, so a message broken over two rows would not be found.
    for (int r = 0; r < kRows; ++r)
      if (cells.row_text(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PagerOpening, NetUseMakesFiveAttemptsWhateverTheWaitArgument) {
  make_table({"ADAMS"});
  // The child process holds the table until release() below, so each attempt before that meets a
  // real sharing conflict.
  OtherStation other = OtherStation::exclusive(table());
  for (int wait : {5, 0, 1, 12}) {
    Value v = Value::text("X");
    // The form gives each round a pending field, which the failed ZULNETUSE must discard.
    Form form(f.rt);
    form.add(field_on(5, 5, "V", v));
    const std::int64_t before = now_ms();
    DbStatus why;
    EXPECT_FALSE(ZULNETUSE(ctx, "zulpager.nga", false, wait, &why)) << wait;
    // Five waits of 1,000 ms on the virtual clock, so a wait follows the last attempt as well.
    EXPECT_EQ(now_ms() - before, 5000) << wait;
    EXPECT_EQ(why.code, DbCode::SharingConflict) << wait;
    EXPECT_FALSE(area().used());
    EXPECT_EQ(form.pending(), 0u) << "pending fields are discarded";
  }

  // A key ends one wait early and is consumed.
  f.keys.push_after_ms(300, 'x');
  const std::int64_t before = now_ms();
  EXPECT_FALSE(ZULNETUSE(ctx, kPagerTable, true, 5));
  // The key ends the first wait after 300 ms and the other four run in full: 300 + 4 * 1,000 =
  // 4,300.
  EXPECT_EQ(now_ms() - before, 4300);
  EXPECT_TRUE(f.keys.empty());

  other.release();
  const std::int64_t at = now_ms();
  ASSERT_TRUE(ZULNETUSE(ctx, kPagerTable, false, 5));
  // The first attempt succeeds, and success costs no time at all.
  EXPECT_EQ(now_ms(), at);
  EXPECT_FALSE(area().table().exclusive());
  // The area still has the table open shared; the same call reopens it exclusive.
  ASSERT_TRUE(ZULNETUSE(ctx, kPagerTable, true, 5));
  EXPECT_TRUE(area().table().exclusive());
}

TEST_F(PagerOpening, BusyTableShowsTheBusyFileWindow) {
  make_table({"ADAMS"});
  OtherStation other = OtherStation::exclusive(table());
  // Another area is selected beforehand, so finding 'A' afterwards shows that opening selects it.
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
  // The window gives back exactly the screen it covered, including the text written under it.
  EXPECT_EQ(f.dump(), before);
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(PagerOpening, ARefusedIndexIsLeftAloneWhileAnotherStationHasTheTableOpen) {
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
    OtherStation other = OtherStation::sharing(table());
    std::string reason;
    EXPECT_EQ(open_pager_table(ctx, &reason), PagerOpen::IndexHeld);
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
  OtherStation other = OtherStation::sharing(table());
  ASSERT_EQ(open_pager_table(ctx), PagerOpen::IndexHeld);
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

    // Unattended: no window and no key; the fault comes back instead.
    snapshots.clear();
    PagerOpenWay unattended;
    unattended.unattended = true;
    std::string reason;
    EXPECT_EQ(open_pager_table(ctx, unattended, &reason), PagerOpen::TableFault);
    EXPECT_NE(reason.find(c.shown), std::string::npos) << reason;
    EXPECT_FALSE(area().used());
    EXPECT_EQ(test::file_bytes(table()), bytes);
  }
}

TEST_F(PagerOpening, RetryOpensTheTableOnceItIsThere) {
  constexpr int kInstallKey = -8;  // F9: puts the table in place
  f.rt.bind_key(kInstallKey, [this](const std::string&, int, const std::string&) { make_table({"ADAMS"}); });
  // The opening first fails, as there is no table yet. The bound key creates it while the error
  // window waits, and Enter then chooses the retry, which finds it.
  f.keys.push({kInstallKey, kEnter});
  EXPECT_EQ(open_pager_table(ctx), PagerOpen::Ready);
  EXPECT_EQ(name(), "ADAMS");
}

TEST_F(PagerOpening, DeliveredTableAndIndexOpenTogether) {
  // The test works on copies in its own directory, so the delivered files are not opened.
  for (const char* name : {kPagerTable, kPagerIndex})
    std::filesystem::copy_file(std::string(ZUL_STATION_DIR) + "/" + name, dir / name);
  open();
  EXPECT_EQ(area().index_count(), 1u);
  EXPECT_EQ(area().fields().size(), 97u);
}

// A refused index is rebuilt by the station that finds it when it can hold
// the table exclusive, attended or not, with no key wait (the scripted keys
// are empty: a wait would fail the test); while another station has the
// table open, it is left as it is and the table opens in record order.
struct IndexRebuilding : test::StoreFixture {
  // Start-up's run-time settings (shared opens), every screen shown kept.
  IndexRebuilding() : StoreFixture({true, false, test::Frames::Keep}) {}

  bool shown_since(std::size_t frame, int row, int col, std::string_view text) const {
    for (std::size_t i = frame; i < frames().size(); ++i)
      if (frame_row(i, row).compare(col, text.size(), text) == 0) return true;
    return false;
  }
};

TEST_F(IndexRebuilding, TheStationThatCanHoldTheTableRebuildsARefusedIndex) {
  struct Spoil {
    const char* what;
    std::function<void(IndexRebuilding&)> spoil;
  };
  const Spoil spoils[] = {
      {"missing", [](IndexRebuilding& t) { std::filesystem::remove(t.index()); }},
      {"not an index", [](IndexRebuilding& t) { t.dir.write(kPagerIndex, std::string(2048, 'x')); }},
      {"an entry short",
       [](IndexRebuilding& t) {
         NtxIndex n;
         NtxOptions o;
         o.mode = OpenMode::Exclusive;
         ASSERT_TRUE(n.open(t.index(), o).ok());
         ASSERT_TRUE(n.remove("BAKER", 3).ok());
       }},
  };
  struct Case {
    const char* what;
    bool unattended;
    bool open_elsewhere;
    PagerOpen outcome;
  };
  const Case cases[] = {
      {"attended, the table free", false, false, PagerOpen::Ready},
      {"unattended, the table free", true, false, PagerOpen::Ready},
      {"attended, another station in the table", false, true, PagerOpen::IndexHeld},
      {"unattended, another station in the table", true, true, PagerOpen::IndexHeld},
  };
  for (const Spoil& spoil : spoils)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(spoil.what) + ", " + c.what);
      std::filesystem::remove(table());
      std::filesystem::remove(index());
      make_table({"CLARK", "ADAMS", "BAKER"});
      spoil.spoil(*this);
      const bool had_index = std::filesystem::exists(index());
      const std::string spoiled = had_index ? test::file_bytes(index()) : std::string();
      std::optional<OtherStation> other;
      if (c.open_elsewhere) other.emplace(OtherStation::sharing(table()));
      f.console.clear();
      f.console.say(10, 10, "UNDER THE REBUILD");
      const std::string before = f.dump();
      const std::size_t first_frame = frames().size();
      std::vector<std::string> notes;
      PagerOpenWay way;
      way.unattended = c.unattended;
      way.note = [&](std::string_view text) { notes.emplace_back(text); };
      std::string reason;

      EXPECT_EQ(open_pager_table(ctx, way, &reason), c.outcome);
      ASSERT_TRUE(area().used());
      EXPECT_FALSE(area().table().exclusive()) << "the table is shared again";
      EXPECT_TRUE(notes.empty());
      EXPECT_EQ(f.dump(), before) << "the screen is as it was";
      if (c.outcome == PagerOpen::Ready) {
        EXPECT_TRUE(shown_since(first_frame, 1, 1, "Indexing"));
        EXPECT_EQ(area().index_count(), 1u);
        EXPECT_TRUE(check_pager_index(area()).ok());
        EXPECT_EQ(name(), "ADAMS") << "name order";
        ZULVIEW(ctx);
        EXPECT_EQ(name(), "BAKER");
      } else {
        EXPECT_FALSE(shown_since(first_frame, 1, 1, "Indexing"));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(area().index_count(), 0u);
        EXPECT_EQ(name(), "CLARK") << "record order";
        EXPECT_EQ(std::filesystem::exists(index()), had_index);
        if (had_index) EXPECT_EQ(test::file_bytes(index()), spoiled) << "never written";
      }
      ctx.close_tables();
    }
}

TEST_F(IndexRebuilding, AnIndexThatCannotBeBuiltIsToldAndLeftToTheCleanUp) {
  make_table({"CLARK", "ADAMS"});
  std::filesystem::remove(index());
  // The index's name taken by a directory: the build cannot write it.
  std::filesystem::create_directory(index());
  f.keys.push('x');
  std::string reason;
  EXPECT_EQ(open_pager_table(ctx, &reason), PagerOpen::IndexMissing);
  EXPECT_NE(reason.find("ZULPAGER.SRT cannot be rebuilt"), std::string::npos) << reason;
  EXPECT_TRUE(shown_at(24, 0, "ZULPAGER.SRT cannot be rebuilt")) << "on row 24 until a key";
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(name(), "CLARK") << "record order";
  ctx.close_tables();

  // Unattended the same comes back without a key.
  PagerOpenWay unattended;
  unattended.unattended = true;
  EXPECT_EQ(open_pager_table(ctx, unattended, &reason), PagerOpen::IndexMissing);
  EXPECT_NE(reason.find("ZULPAGER.SRT cannot be rebuilt"), std::string::npos) << reason;
}

// The table's header counts records that its file does not hold whole: what
// a power failure leaves when it comes in the middle of an append.
struct LostRecords : IndexRebuilding {
  void lose_last_records(std::size_t n) {
    std::string b = test::file_bytes(table());
    const std::size_t header = static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8;
    const std::size_t width = static_cast<unsigned char>(b[10]) | static_cast<unsigned char>(b[11]) << 8;
    const std::size_t count = static_cast<unsigned char>(b[4]) | static_cast<unsigned char>(b[5]) << 8;
    b.resize(header + (count - n) * width + width / 2);  // and half a record after the last whole one
    dir.write(kPagerTable, b);
  }
  // The engine of this build opens such a table, or refuses it as damaged.
  bool engine_opens_lost_records() {
    WorkArea a(&f.clock);
    return a.use(table(), OpenMode::Shared).ok();
  }
};

TEST_F(LostRecords, TheLossIsToldOnceWhereTheTableWasOpened) {
  EXPECT_EQ(lost_records_text(2), "2 records added just before a power failure were lost");
  EXPECT_EQ(lost_records_text(1), "1 record added just before a power failure was lost");
  for (const bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "unattended" : "attended");
    std::filesystem::remove(table());
    make_table({"CLARK", "ADAMS", "BAKER", "DAVIS"});
    lose_last_records(2);
    ASSERT_TRUE(engine_opens_lost_records()) << "a header that runs ahead of its records opens";
    ctx.st.lost_records_told = false;
    std::vector<std::string> notes;
    PagerOpenWay way;
    way.unattended = unattended;
    way.note = [&](std::string_view text) { notes.emplace_back(text); };
    f.console.clear();
    const std::string before = f.dump();
    if (!unattended) f.keys.push('x');
    EXPECT_EQ(open_pager_table(ctx, way), PagerOpen::Ready) << "the index is rebuilt";
    EXPECT_EQ(area().reccount(), 2u);
    EXPECT_TRUE(f.keys.empty());
    const char* told = "2 records added just before a power failure were lost";
    if (unattended) {
      EXPECT_EQ(notes, std::vector<std::string>{told});
      EXPECT_FALSE(shown_at(24, 0, told));
    } else {
      EXPECT_TRUE(notes.empty());
      EXPECT_TRUE(shown_at(24, 0, told));
      EXPECT_EQ(f.dump(), before) << "the screen comes back";
    }
    ctx.close_tables();
    // Opened again before a write mends the header: not told again.
    f.display.frames.clear();
    EXPECT_EQ(open_pager_table(ctx, way), PagerOpen::Ready);
    EXPECT_EQ(notes.size(), unattended ? 1u : 0u);
    EXPECT_FALSE(shown_at(24, 0, told));
    ctx.close_tables();
  }
}

}  // namespace
}  // namespace zp
