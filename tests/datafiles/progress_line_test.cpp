// The progress line of long work: shown on row 23 only for work of more
// than a few thousand steps, at most four times a second of the clock (the
// first and the last step always), cleared at the end; and the grouped
// counts it shares with the notes.
#include "datafiles/progress_line.h"

#include <gtest/gtest.h>

#include "datafiles/backup.h"
#include "datafiles/cleanup.h"
#include "datafiles/datafiles_fixture.h"
#include "datafiles/delimited_import.h"
#include "datafiles/label_export.h"
#include "datafiles/restore.h"

namespace zp {
namespace {

TEST(Grouped, ThousandsAreSeparatedByCommas) {
  const struct {
    std::uint64_t n;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {40000, "40,000"},
               {1000000, "1,000,000"}, {1234567890, "1,234,567,890"}};
  for (const auto& c : cases) EXPECT_EQ(grouped(c.n), c.text) << c.n;
}

struct ProgressLineTest : test::DataFilesFixture {
  // Row 23 of every screen brought up to date, in order.
  std::vector<std::string> lines;
  void watch() {
    f.display.on_present = [&] { lines.push_back(rtrim(f.console.cells().row_text(23))); };
  }
};

TEST_F(ProgressLineTest, AtMostFourTimesASecondAndClearedAtTheEnd) {
  watch();
  {
    ProgressLine progress(ctx, "Copying record", 1'000'000);
    for (std::uint64_t n = 1; n <= 1'000'000; ++n) {
      progress.at(n);
      if (n % 1000 == 0) f.clock.advance_ms(1);  // a second per 1,000,000 records
    }
  }
  f.display.on_present = nullptr;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Copying record 1 of 1,000,000");
  EXPECT_EQ(lines.back(), "Copying record 1,000,000 of 1,000,000");
  EXPECT_LE(lines.size(), 6u) << "the first, four a second, and the last";
  EXPECT_EQ(rtrim(row(23)), "") << "cleared when the work is done";
}

TEST_F(ProgressLineTest, ShortWorkShowsNone) {
  watch();
  {
    ProgressLine progress(ctx, "Copying record", ProgressLine::kShownFrom);
    for (std::uint64_t n = 1; n <= ProgressLine::kShownFrom; ++n) progress.at(n);
  }
  f.display.on_present = nullptr;
  EXPECT_TRUE(lines.empty());
}

TEST_F(ProgressLineTest, ALongImportShowsItsLinesAndRecords) {
  make_people({});
  make_table_of(kStagingTable, delimited_fields());
  std::string text;
  for (int i = 0; i < 6000; ++i) text += ",PERSON " + std::to_string(10000 + i) + "\r\n";
  dir.write("MANY.TXT", text);
  f.keys.push(key::kEnter);
  f.keys.push_text("MANY.TXT");
  f.keys.push({key::kEnter, key::kEnter});
  import_delimited(ctx);
  EXPECT_TRUE(shown_at(23, 0, "Reading line 1 of 6,000"));
  EXPECT_TRUE(shown_at(23, 0, "Reading line 6,000 of 6,000"));
  EXPECT_TRUE(shown_at(23, 0, "Adding record 6,000 of 6,000"));
  EXPECT_EQ(note(), "Imported 6,000 records");
}

// The clean-up, the backup, the restore and the label export of a table of
// 6,000 records.
TEST_F(ProgressLineTest, TheCopiesOfALargeTableShowTheirRecords) {
  std::vector<std::string> people;
  for (int i = 0; i < 6000; ++i) people.push_back("PERSON " + std::to_string(10000 + i));
  make_table(people);
  const std::string last = "Copying record 6,000 of 6,000";
  ASSERT_TRUE(ZULFILEPAK(ctx, kPagerTable, 2));
  EXPECT_TRUE(shown_at(23, 0, last)) << "the clean-up";
  f.display.frames.clear();
  f.keys.push({key::kEnter, key::kEnter});
  ASSERT_TRUE(ZULBACKUPS(ctx, kPagerTable, "PAG2BKUP.FIL", 2));
  EXPECT_TRUE(shown_at(23, 0, last)) << "the backup";
  f.display.frames.clear();
  f.keys.push({key::kEnter, key::kEnter});
  ASSERT_TRUE(ZULRESTORE(ctx, kPagerTable, "PAG2BKUP.FIL", "ZUL00002.000", 2));
  EXPECT_TRUE(shown_at(23, 0, last)) << "the restore";
  EXPECT_EQ(note(), "Restored 6,000 records from A:\\");
  for (const LabelTable& t : label_tables()) make_table_of(t.file, t.fields);
  f.display.frames.clear();
  f.keys.push({key::kEnter, key::kEnter, 'x'});  // LABELS1.DBF, Create, the total's key
  export_to_label_table(ctx);
  EXPECT_TRUE(shown_at(23, 0, last)) << "the label export";
}

}  // namespace
}  // namespace zp
