// The restore: the copies looked for and the choice between them, the
// hidden copy of the table made before a regular restore, the records
// brought back under an exclusive hold with the index rebuilt, and a busy
// table, a damaged copy, a declined question and an unready drive that
// change nothing.
#include <gtest/gtest.h>

#include "datafiles/datafiles_fixture.h"
#include "datafiles/restore.h"
#include "store/other_station.h"
#include "support/file_size_limit.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using key::kLeft;
using key::kRight;

// Each test starts from a pager table with the one record OLD. The regular and the hidden copy go
// to the directory behind A:, under the same names that restore() passes on.
struct RestoreTest : test::DataFilesFixture {
  RestoreTest() { make_table({"OLD"}); }
  bool restore() { return ZULRESTORE(ctx, kPagerTable, "PAG2BKUP.FIL", "ZUL00002.000", 2); }
  void regular(const std::vector<std::string>& names) { make_copy(drive_a / "PAG2BKUP.FIL", names); }
  void hidden(const std::vector<std::string>& names) { make_copy(drive_a / "ZUL00002.000", names); }
};

TEST_F(RestoreTest, RegularBackupWithTheHiddenCopyMadeFirst) {
  // The names are out of order on purpose: the table must keep the order of the copy, ZED then
  // AMY, while the index must give AMY then ZED.
  regular({"ZED", "AMY"});
  const std::string before = dir.read(kPagerTable);
  f.keys.push({kEnter, kEnter});
  EXPECT_TRUE(restore());
  EXPECT_EQ(names_in(table()), (std::vector<std::string>{"ZED", "AMY"}));
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"AMY", "ZED"}));
  EXPECT_EQ(dir.read("ZUL00002.000"), before) << "the hidden copy is the table as it was";
  EXPECT_TRUE(shown_at(2, 28, "RESTORE DATA FILE"));
  EXPECT_TRUE(shown_at(5, 1, "Where is the file to copy back into system?"));
  EXPECT_TRUE(shown_at(22, 0, "Hidden copy being created"));
  EXPECT_TRUE(shown_at(22, 0, "Creating file from backup  "));
  EXPECT_TRUE(shown_at(1, 1, "Indexing"));
  // With just the regular copy on A: there is nothing to report missing and no choice to offer.
  EXPECT_FALSE(shown("The backup file is not at"));
  EXPECT_FALSE(shown("A copy of the hidden file exists"));
}

TEST_F(RestoreTest, TheChoiceBetweenBothCopies) {
  const struct {
    int key;
    std::vector<std::string> restored;
  } cases[] = {
      {kEsc, {"REGULAR"}},
      {kEnter, {"REGULAR"}},  // the highlight starts on the regular backup
      {kLeft, {"HIDDEN"}},
  };
  // Both copies are written afresh for each case, so the choice is always between two files that
  // differ in their one name.
  for (const auto& c : cases) {
    regular({"REGULAR"});
    hidden({"HIDDEN"});
    f.keys.push({kEnter, c.key});
    // Esc and Enter settle the choice at once, but Left only moves the highlight to the hidden
    // backup and needs an Enter to take it. That case therefore uses four keys, the others three.
    if (c.key == kLeft) f.keys.push(kEnter);
    f.keys.push(kEnter);  // Yes
    EXPECT_TRUE(restore()) << c.key;
    EXPECT_EQ(names_in(table()), c.restored) << c.key;
    EXPECT_TRUE(shown_at(9, 1, "A copy of the hidden file exists at A:\\"));
    EXPECT_TRUE(shown_at(12, 1, "A copy of a regular backup and a hidden backup exist."));
    EXPECT_TRUE(shown_at(13, 1, "Which of the two would you like to restore?"));
    EXPECT_TRUE(shown_at(15, 1, " Hidden backup "));
    EXPECT_TRUE(shown_at(15, 18, " Regular backup "));
  }
  // Of the three cases only Left restores the hidden copy, so its message is looked for once,
  // after the loop.
  EXPECT_TRUE(shown_at(22, 0, "Restoring hidden file        "));
}

// With C: mapped to the working directory, the copy to restore bears the very name and place where
// a regular restore puts its hidden copy. Making one first would overwrite BEFORE with OLD, so the
// records read back also show that this step is left out.
TEST_F(RestoreTest, HiddenCopyAloneInTheWorkingDirectory) {
  ctx.devices = DeviceMap::parse("C:=" + dir.path() + "\n");
  make_copy(dir / "ZUL00002.000", {"BEFORE"});
  // The C replaces just the first letter of the offered path, which makes it C:\.
  f.keys.push_text("C");
  f.keys.push({kEnter, kEnter});
  EXPECT_TRUE(restore());
  EXPECT_EQ(names_in(table()), (std::vector<std::string>{"BEFORE"}));
  EXPECT_TRUE(shown_at(8, 1, "The backup file is not at C:\\"));
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"BEFORE"}));
}

TEST_F(RestoreTest, NothingChangesWhen) {
  const std::string before = dir.read(kPagerTable);
  const struct {
    const char* what;
    std::string typed;             // over the offered "A:\"
    std::vector<int> keys;         // after the path
    // True does not mean that records came back: going on with neither copy there gives true as
    // well, while declining or an unready drive gives false.
    bool result;
    int row;
    std::string shown;
  } cases[] = {
      {"neither copy is there", "", {kEnter}, true, 8, "The backup file is not at A:\\"},
      {"the operator declines", "", {kRight, kEnter}, false, 8, "The backup file is not at A:\\"},
      {"the drive is not ready", "X", {'x'}, false, 8, "The drive is not ready - X:\\*.*"},
      {"the path has no drive letter", "\\", {'x'}, false, 8, "The drive is not ready - \\:\\*.*"},
  };
  for (const auto& c : cases) {
    f.keys.push_text(c.typed);
    f.keys.push(kEnter);
    for (int k : c.keys) f.keys.push(k);
    EXPECT_EQ(restore(), c.result) << c.what;
    EXPECT_TRUE(shown_at(c.row, 1, c.shown)) << c.what;
    EXPECT_EQ(dir.read(kPagerTable), before) << c.what;
    EXPECT_FALSE(file_exists(dir / "ZUL00002.000")) << c.what;
  }
}

TEST_F(RestoreTest, BusyTableOrDamagedCopyChangesNothing) {
  const std::string before = dir.read(kPagerTable);
  regular({"NEW"});
  {
    // The hold ends with this block, which leaves the table free for the damaged copies below.
    auto other = test::OtherStation::exclusive(table());
    f.keys.push({kEnter, kEnter});
    // The x is held back until the retries are over, so that it answers the busy message.
    f.keys.push_after_ms(test::kAfterTheRetriesMs, 'x');
    EXPECT_TRUE(restore());
  }
  EXPECT_TRUE(shown_at(5, 1, "The file(s) are busy.  Someone is using the file."));
  EXPECT_EQ(dir.read(kPagerTable), before);
  // The hidden copy must not be made either when the table cannot be had.
  EXPECT_FALSE(file_exists(dir / "ZUL00002.000"));

  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"not a table", "this is no table"},
      {"a table without NAME", ""},
  };
  for (const auto& d : damaged) {
    // Empty bytes stand for the second case: a sound table is created whose only field is OTHER,
    // so the copy opens but has no NAME to bring back.
    if (d.bytes.empty()) {
      ASSERT_TRUE(DbfTable::create(drive_a / "PAG2BKUP.FIL", {{"OTHER", 'C', 10, 0}}, &f.clock, true).ok());
    } else {
      drive_a.write("PAG2BKUP.FIL", d.bytes);
    }
    f.keys.push({kEnter, kEnter, 'x'});
    EXPECT_TRUE(restore()) << d.what;
    EXPECT_TRUE(shown_at(10, 1, "The backup file is damaged: A:\\PAG2BKUP.FIL")) << d.what;
    EXPECT_EQ(dir.read(kPagerTable), before) << d.what;
    // The damage has to be found before the hidden copy is written, or a useless restore would
    // replace an earlier hidden copy.
    EXPECT_FALSE(file_exists(dir / "ZUL00002.000")) << d.what;
  }
}

TEST_F(RestoreTest, OlderLayoutOrMissingTable) {
  // A copy with fewer fields comes in field by field by name.
  ASSERT_TRUE(DbfTable::create(drive_a / "PAG2BKUP.FIL", {{"NAME", 'C', 40, 0}, {"CITY", 'C', 25, 0}},
                               &f.clock, true).ok());
  {
    // The block closes this exclusive hold before the restore needs to open the copy.
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(drive_a / "PAG2BKUP.FIL", OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("ZOE")}, {"CITY", Value::text("DOVER")}}).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("BOB")}}).ok());
  }
  f.keys.push({kEnter, kEnter});
  EXPECT_TRUE(restore());
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"BOB", "ZOE"}));
  // Values come in record order, ZOE then BOB; BOB was stored without a city and stays blank.
  EXPECT_EQ(column(table(), "CITY"), (std::vector<std::string>{"DOVER", ""}));
  {
    DbfTable t;
    ASSERT_TRUE(t.open(table(), TableOptions{}).ok());
    EXPECT_TRUE(pager_structure_fault(t.fields()).empty()) << "the table keeps the pager structure";
  }

  // No table at all, or one too damaged to open: the copy becomes it.
  for (const char* table_state : {"missing", "damaged"}) {
    std::remove(table().c_str());
    // The index goes too, so the names read through it below can only come from one built by this
    // restore.
    std::remove(index().c_str());
    if (std::string(table_state) == "damaged") dir.write(kPagerTable, "this is no table");
    regular({"NEW"});
    f.keys.push({kEnter, kEnter});
    EXPECT_TRUE(restore()) << table_state;
    EXPECT_EQ(names_by_index(), (std::vector<std::string>{"NEW"})) << table_state;
    EXPECT_TRUE(list_files(dir.path(), "ZT*.TMP").empty()) << table_state;
  }
}

TEST_F(RestoreTest, TheIndexIsBuiltWhateverItsState) {
  const struct {
    const char* index_state;
    // Runs after the table and its index are made and before the restore, so that it spoils a
    // sound pair.
    void (*spoil)(test::TempDir& dir);
  } cases[] = {
      {"sound", [](test::TempDir&) {}},
      {"missing", [](test::TempDir& d) { std::remove((d / kPagerIndex).c_str()); }},
      {"damaged", [](test::TempDir& d) { d.write(kPagerIndex, "garbage"); }},
      {"of another key", [](test::TempDir& d) {
         WorkArea a;
         EXPECT_TRUE(a.use(d / kPagerTable, OpenMode::Exclusive).ok());
         // This index is readable but ordered by FROM, so keeping it would give the names in the
         // wrong order.
         EXPECT_TRUE(a.create_index(d / kPagerIndex, "FROM").ok());
       }},
  };
  for (const auto& c : cases) {
    std::remove(table().c_str());
    make_table({"OLD1", "OLD2"});
    c.spoil(dir);
    regular({"ZED", "AMY"});
    f.keys.push({kEnter, kEnter});
    EXPECT_TRUE(restore()) << c.index_state;
    EXPECT_EQ(names_in(table()), (std::vector<std::string>{"ZED", "AMY"})) << c.index_state;
    EXPECT_EQ(names_by_index(), (std::vector<std::string>{"AMY", "ZED"})) << c.index_state;
    EXPECT_TRUE(shown_at(1, 1, "Indexing")) << c.index_state;
    EXPECT_TRUE(list_files(dir.path(), "ZT*.TMP").empty()) << c.index_state;
  }
}

TEST_F(RestoreTest, AFailedCopyLeavesTableAndIndexAndIsToldAtRow22) {
  regular({"NEW", "ONES", "HERE"});
  const std::string table_before = dir.read(kPagerTable), index_before = dir.read(kPagerIndex);
  f.keys.push({kEnter, kEnter, 'x'});
  {
    // The limit leaves room for a file as large as the present one-record table, but not for the
    // replacement with three records. It is lifted at the end of the block.
    test::FileSizeLimit limit(table_before.size() + 100);
    EXPECT_TRUE(restore());
  }
  EXPECT_EQ(ctx.st.LOOPER, 1) << "the station goes on";
  EXPECT_FALSE(shown(" Retry ")) << "no run-time error window";
  EXPECT_TRUE(shown_at(22, 1, "Cannot write ZULPAGER.NGA: File too large"));
  EXPECT_TRUE(shown_at(23, 1, "Press any key to continue..."));
  EXPECT_EQ(dir.read(kPagerTable), table_before);
  // Table and index are compared together because an old table beside a changed index would no
  // longer match.
  EXPECT_EQ(dir.read(kPagerIndex), index_before);
  EXPECT_TRUE(list_files(dir.path(), "ZT*.TMP").empty());
  EXPECT_EQ(note(), "");
}

TEST_F(RestoreTest, SaysWhatWasRestoredFromADriveOrANativeDirectory) {
  const std::string native = drive_a.path();
  const struct {
    std::string typed;  // over the offered "A:\"
    std::string from;
  } cases[] = {
      {"A:\\", "A:\\"},
      {native, native + "/"},
      {native + "/", native + "/"},
  };
  for (const auto& c : cases) {
    regular({"ONE", "TWO", "THREE"});
    // The blanks after the typed path wipe out what is left of the offered one.
    f.keys.push_text(pad_right(c.typed, 40));
    f.keys.push({kEnter, kEnter});
    EXPECT_TRUE(restore()) << c.typed;
    EXPECT_EQ(names_by_index(), (std::vector<std::string>{"ONE", "THREE", "TWO"})) << c.typed;
    // A native directory is named with one closing slash whether or not it was typed, so both
    // forms give the same note.
    EXPECT_EQ(note(), "Restored 3 records from " + c.from) << c.typed;
  }
  // A native directory that does not exist is reported like an unready drive, and the x answers
  // that message.
  f.keys.push_text(pad_right(native + "/NONE", 40));
  f.keys.push({kEnter, 'x'});
  EXPECT_FALSE(restore());
  EXPECT_TRUE(shown_at(8, 1, "The drive is not ready - " + native + "/NONE/*.*"));
}

TEST_F(RestoreTest, TwoRestoresKeepTheTableAsItWasBeforeTheSecond) {
  regular({"FIRST"});
  f.keys.push({kEnter, kEnter});
  ASSERT_TRUE(restore());
  regular({"SECOND"});
  f.keys.push({kEnter, kEnter});
  ASSERT_TRUE(restore());
  EXPECT_EQ(names_in(table()), (std::vector<std::string>{"SECOND"}));
  // Only one earlier state is kept: the first restore saved OLD under this name, and the second
  // replaced it with FIRST.
  EXPECT_EQ(names_in(dir / "ZUL00002.000"), (std::vector<std::string>{"FIRST"}));
}

}  // namespace
}  // namespace zp
