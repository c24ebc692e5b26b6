// The delimited import: the lines into the staging table and on into the
// pager table with its index, quoted commas, empty, short and long lines,
// a text of many read blocks, a missing text file that changes nothing,
// and the file lock not had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "datafiles/datafiles_fixture.h"
#include "datafiles/delimited_import.h"
#include "platform/files.h"
#include "store/other_station.h"

namespace zp {
namespace {

using key::kEnter;
using key::kRight;
using test::kSnapshotKey;

struct DelimitedImportTest : test::DataFilesFixture {
  DelimitedImportTest() {
    make_people({{"OLD", "MILLER", "", "", "", "", ""}});
    make_table_of(kStagingTable, delimited_fields());
  }
  void script(bool quotes, const std::string& name) {
    if (quotes) f.keys.push(kRight);
    f.keys.push(kEnter);
    f.keys.push_text(name);
    f.keys.push({kEnter, kEnter});
  }
  std::string staging() const { return dir / kStagingTable; }
};

TEST_F(DelimitedImportTest, LinesBecomeRecordsInNameOrder) {
  dir.write("IN.TXT",
            "\r\n\"ACME, INC\",\"SMITH\",\"1 MAIN\",\"SPRINGFIELD\",\"IL\",\"62701\",\"555-0100\""
            "\r\n\r\n\"\",\"ADAMS\""
            "\r\n\"X\",\"" + std::string(50, 'L') + "\",\"A\",\"C\",\"ST\",\"Z\",\"P\",\"EXTRA\"\n");
  script(true, "in.txt");
  import_delimited(ctx);
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"ADAMS", std::string(40, 'L'), "MILLER", "SMITH"}));
  EXPECT_EQ(column(table(), "FROM"), (std::vector<std::string>{"OLD", "ACME, INC", "", "X"}));
  EXPECT_EQ(column(table(), "ZIP"), (std::vector<std::string>{"", "62701", "", "Z"}));
  EXPECT_EQ(column(table(), "BEEP_PHONE"), (std::vector<std::string>{"", "555-0100", "", "P"}));
  EXPECT_EQ(column(staging(), "NAME").size(), 3u) << "the staging table holds this import only";
  // A numeric field of the pager table is 0, not blank.
  WorkArea a(&f.clock);
  ASSERT_TRUE(a.use(table(), OpenMode::Shared, true).ok());
  ASSERT_TRUE(a.go_to(2).ok());
  for (const FieldInfo& fi : a.fields())
    if (fi.type == 'N') {
      EXPECT_EQ(rtrim(std::string(a.raw(a.field_index(fi.name)))).back(), '0') << fi.name;
    }
}

TEST_F(DelimitedImportTest, ATextOfManyBlocksGoesInWhole) {
  // Lines of several lengths, so that line ends fall on every place of the
  // reader's blocks; LF and CR LF mixed, a closing end-of-file byte.
  std::string text;
  std::vector<std::string> names = {"MILLER"}, cities = {""};
  for (int i = 0; i < 12000; ++i) {
    names.push_back("P" + std::to_string(100000 + i));
    cities.push_back(std::string(static_cast<std::size_t>(i % 23), 'C'));
    text += "\"CO\",\"" + names.back() + "\",\"1 MAIN STREET, SUITE 100\",\"" + cities.back() + "\"" +
            (i % 2 ? "\r\n" : "\n");
  }
  text += "\x1A";
  ASSERT_GT(text.size(), 2 * LineReader::kBlockSize);
  dir.write("IN.TXT", text);
  script(true, "IN.TXT");
  import_delimited(ctx);
  EXPECT_EQ(column(table(), "NAME"), names);
  EXPECT_EQ(column(table(), "CITY"), cities);
  EXPECT_EQ(column(staging(), "NAME").size(), 12000u);
  EXPECT_EQ(names_by_index().size(), 12001u);
}

TEST_F(DelimitedImportTest, WithoutDelimiterTheQuotesStay) {
  dir.write("IN.TXT", "A,B,C\r\n");
  script(false, "IN.TXT");
  import_delimited(ctx);
  EXPECT_EQ(column(table(), "FROM"), (std::vector<std::string>{"OLD", "A"}));
  EXPECT_EQ(column(table(), "NAME"), (std::vector<std::string>{"MILLER", "B"}));
}

TEST_F(DelimitedImportTest, TheScreen) {
  dir.write("IN.TXT", "");
  f.keys.push({kSnapshotKey, kEnter});
  f.keys.push_text("IN.TXT");
  f.keys.push({kSnapshotKey, kEnter, kRight, kEnter});
  import_delimited(ctx);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 1, 1, 16), "Import Delimited");
  EXPECT_EQ(text(snapshots[0], 3, 26, 6), " None ");
  EXPECT_EQ(text(snapshots[1], 5, 1, 50), "Enter name of the SOURCE ASCII file  :IN.TXT      ");
  EXPECT_EQ(text(snapshots[1], 6, 1, 29), "Please provide file extension");
}

TEST_F(DelimitedImportTest, AMissingOrUnreadableTextChangesNothingAndIsToldAtRow22) {
  const std::string before = dir.read(kPagerTable);
  ASSERT_TRUE(DbfTable::create(staging(), fields_of_pager(delimited_fields()), &f.clock, true).ok());
  {
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(staging(), OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("STAGED")}}).ok());
  }
  ASSERT_EQ(::mkfifo((dir / "PIPE.TXT").c_str(), 0600), 0);  // no plain file to read
  const struct {
    std::string name, told;
  } cases[] = {
      {"NONE.TXT", "File not found: NONE.TXT"},
      {"PIPE.TXT", "Cannot read PIPE.TXT: "},
  };
  for (const auto& c : cases) {
    script(true, c.name);
    f.keys.push('x');
    import_delimited(ctx);
    EXPECT_TRUE(shown_at(22, 1, c.told)) << c.name;
    EXPECT_TRUE(shown_at(23, 1, "Press any key to continue...")) << c.name;
    EXPECT_FALSE(shown(" Retry ")) << "no run-time error window";
    EXPECT_EQ(ctx.st.LOOPER, 1) << c.name;
    EXPECT_TRUE(dir.read(kPagerTable) == before) << c.name;
    EXPECT_EQ(column(staging(), "NAME"), (std::vector<std::string>{"STAGED"})) << c.name;
    EXPECT_EQ(note(), "") << c.name;
  }
}

TEST_F(DelimitedImportTest, Utf8TextBecomesCp437AndEveryRecordGetsTheDefaultDelay) {
  dir.write("IN.TXT",
            "\r\n\"\",\"M\xC3\xBCller\",\"K\xC3\xB6ln \xE2\x82\xAC\",\"\",\"\",\"\",\"5553002\""
            "\r\n\"\",\"Gr\x81n\""   // CP437 already
            "\r\n,,,,,,"                // names nobody: not read
            "\r\n  ,  \r\n");
  script(true, "IN.TXT");
  import_delimited(ctx);
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"Gr\x81n", "MILLER", "M\x81ller"}));
  EXPECT_EQ(column(table(), "ADDRESS")[1], "K\x94ln ?");
  EXPECT_EQ(column(table(), "PDELAY"), (std::vector<std::string>{"", ",,", ",,"}));
  EXPECT_EQ(column(table(), "SECDELAY"), (std::vector<std::string>{"", " 4", " 4"}));
  EXPECT_EQ(column(staging(), "NAME"), (std::vector<std::string>{"M\x81ller", "Gr\x81n"}));
  EXPECT_EQ(note(), "Imported 2 records (2 lines not read)");
}

TEST_F(DelimitedImportTest, NothingIsAppendedWithoutTheFileLock) {
  dir.write("IN.TXT", "A,B\r\n");
  script(false, "IN.TXT");
  f.keys.push_after_ms(test::kAfterTheRetriesMs, 'x');
  {
    auto other = test::OtherStation::locking(table(), 1);
    import_delimited(ctx);
  }
  EXPECT_TRUE(shown("Network error during transfer, try again"));
  EXPECT_EQ(column(table(), "NAME"), (std::vector<std::string>{"MILLER"}));
}

}  // namespace
}  // namespace zp
