// The delimited export: the bytes of the file with either delimiter, in
// name order without deleted records, the lines echoed, the totals (and
// the values with commas that cannot be read back without a delimiter),
// the base name, a missing index, a failed write and its retry, and the
// index lock let go while the screen is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "datafiles/datafiles_fixture.h"
#include "datafiles/delimited_export.h"
#include "store/other_station.h"
#include "support/file_size_limit.h"

namespace zp {
namespace {

using key::kEnter;
using key::kRight;
using test::kSnapshotKey;

struct DelimitedExportTest : test::DataFilesFixture {
  DelimitedExportTest() {
    make_people({{"ACME, INC", "SMITH", "1 MAIN", "SPRINGFIELD", "IL", "62701", "555-0100"},
                 {"GONE", "JONES", "", "", "", "", "", true},
                 {"", "ADAMS", "2 ELM", "DOVER", "DE", "19901", "555-0200"}});
  }
  // Chooses the delimiter (0 keys: " None "), types the base name, Yes.
  void script(bool quotes, const std::string& base) {
    if (quotes) f.keys.push(kRight);
    f.keys.push(kEnter);
    f.keys.push_text(base);
    f.keys.push(kEnter);
    f.keys.push(kEnter);  // Yes
  }
};

TEST_F(DelimitedExportTest, BytesWithEitherDelimiter) {
  const struct {
    bool quotes;
    std::string bytes;
    const char* commas;  // row 2 of the totals
  } cases[] = {
      {false,
       "\r\n,ADAMS,2 ELM,DOVER,DE,19901     ,555-0200"
       "\r\nACME, INC,SMITH,1 MAIN,SPRINGFIELD,IL,62701     ,555-0100",
       "Values with commas: 1"},
      {true,
       "\r\n\"\",\"ADAMS\",\"2 ELM\",\"DOVER\",\"DE\",\"19901     \",\"555-0200\""
       "\r\n\"ACME, INC\",\"SMITH\",\"1 MAIN\",\"SPRINGFIELD\",\"IL\",\"62701     \",\"555-0100\"",
       ""},
  };
  for (const auto& c : cases) {
    snapshots.clear();
    script(c.quotes, "pagers");
    f.keys.push({kSnapshotKey, 'x'});
    export_delimited(ctx);
    EXPECT_EQ(dir.read("PAGERS.DLM"), c.bytes) << c.quotes;
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(rtrim(snapshots[0].row_text(1)), " Total records at destination: 2");
    EXPECT_EQ(rtrim(snapshots[0].row_text(2)), c.commas[0] ? std::string(" ") + c.commas : "");
    EXPECT_EQ(rtrim(snapshots[0].row_text(3)), " Press any key");
    EXPECT_TRUE(shown("ACME, INC")) << "the lines are echoed";
  }
}

TEST_F(DelimitedExportTest, TheScreenBeforeTheQuestion) {
  f.keys.push({kSnapshotKey, kRight, kSnapshotKey, kEnter});
  f.keys.push_text("AB");
  f.keys.push({kSnapshotKey, kEnter, key::kRight, kEnter});  // No
  export_delimited(ctx);
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(text(snapshots[0], 1, 1, 16), "Export Delimited");
  EXPECT_EQ(text(snapshots[0], 3, 1, 24), "Select delimiter to use:");
  EXPECT_EQ(text(snapshots[0], 4, 1, 22), "(use <- arrow keys ->)");
  EXPECT_EQ(text(snapshots[0], 3, 26, 6), " None ");
  EXPECT_EQ(text(snapshots[1], 3, 26, 6), " \"    ");
  EXPECT_EQ(rtrim(snapshots[1].row_text(24)), "Quotation marks");
  EXPECT_EQ(text(snapshots[2], 5, 1, 36), "Text file to create:        AB      ");
  EXPECT_EQ(text(snapshots[2], 6, 1, 27), "File extension will be .DLM");
  EXPECT_FALSE(file_exists(dir / "AB.DLM")) << "No writes nothing";
}

TEST_F(DelimitedExportTest, RefusedNamesKeepTheCursorInTheField) {
  // "A B" and "..": refused; then a plain name.
  f.keys.push(kEnter);
  f.keys.push_text("A B");
  f.keys.push(kEnter);
  f.keys.push({key::kHome});
  f.keys.push_text("OK      ");
  f.keys.push({kEnter, kEnter, 'x'});
  export_delimited(ctx);
  EXPECT_TRUE(file_exists(dir / "OK.DLM"));
  EXPECT_FALSE(file_exists(dir / "A B.DLM"));
}

TEST_F(DelimitedExportTest, MissingIndexSendsTheOperatorToTheCleanUpWhileAnotherStationIsIn) {
  std::remove(index().c_str());
  test::OtherStation other = test::OtherStation::sharing(table());
  script(false, "X");
  f.keys.push('x');
  export_delimited(ctx);
  EXPECT_TRUE(shown_at(1, 1, "Index missing, Select Clean-up file from"));
  EXPECT_FALSE(file_exists(dir / "X.DLM"));
}

TEST_F(DelimitedExportTest, AFailedWriteKeepsTheOldFileAndIsToldAtRow22) {
  dir.write("BIG.DLM", "old");
  script(false, "BIG");
  f.keys.push('x');
  {
    test::FileSizeLimit limit(40);
    export_delimited(ctx);
  }
  EXPECT_EQ(dir.read("BIG.DLM"), "old");
  EXPECT_TRUE(shown_at(22, 1, "Cannot write BIG.DLM: File too large"));
  EXPECT_TRUE(shown_at(23, 1, "Press any key to continue..."));
  EXPECT_FALSE(shown(" Retry ")) << "no run-time error window";
  EXPECT_FALSE(shown("Total records at destination")) << "no total for a file not written";
  EXPECT_EQ(ctx.st.LOOPER, 1) << "the station goes on";
}

// A table of many batches of index steps.
struct DelimitedExportWalk : test::DataFilesFixture {
  DelimitedExportWalk() {
    std::vector<std::string> names;
    for (int i = 0; i < 600; ++i) names.push_back("PERSON " + std::to_string(1000 + i));
    make_table(names);
  }
};

TEST_F(DelimitedExportWalk, NoIndexLockIsHeldWhileTheScreenIsShown) {
  // Another station tries the update lock at every screen shown; each one
  // also lets 50 ms pass, so the next line is shown too.
  test::VirtualClock other_clock;
  WorkArea other(&other_clock);
  ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
  ASSERT_TRUE(other.set_index({index()}).ok());
  int presents = 0, refused = 0;
  f.display.on_present = [&] {
    ++presents;
    if (other.controlling()->hold(true).ok())
      other.controlling()->release();
    else
      ++refused;
    f.clock.advance_ms(50);
  };
  f.keys.push(kEnter);
  f.keys.push_text("MANY");
  f.keys.push({kEnter, kEnter, 'x'});
  export_delimited(ctx);
  f.display.on_present = nullptr;
  EXPECT_GT(presents, 600);
  EXPECT_EQ(refused, 0);
  const std::string text = dir.read("MANY.DLM");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 600);
}

}  // namespace
}  // namespace zp
