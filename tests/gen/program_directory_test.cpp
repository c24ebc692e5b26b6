// Writing a program directory from the table of delivered files, as the
// build and `zulpager --init` do: what a new directory gets, what a second
// run leaves alone, which files are the operator's and stay byte for byte,
// and how a file that cannot be made is named while the rest goes on.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "gen/program_directory.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/ntx_index.h"
#include "store/pager_fields.h"
#include "support/temp_dir.h"

namespace zp::gen {
namespace {

using Kind = FileOutcome::Kind;

// Stand-ins for the delivered texts: the routine takes them as they are.
DeliveredTexts some_texts() {
  DeliveredTexts texts;
  for (const DeliveredFile& f : delivered_files())
    if (f.text_source) texts[f.name] = "text of " + f.name + "\r\n";
  return texts;
}

std::string lower_case(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

Kind kind_of(const DirectoryOutcome& out, const std::string& path) {
  for (const FileOutcome& f : out.files)
    if (f.path == path) return f.kind;
  ADD_FAILURE() << "no outcome for " << path;
  return Kind::Failed;
}

TEST(ProgramDirectory, NewDirectoryGetsEveryDeliveredFile) {
  test::TempDir tmp;
  const std::string dir = tmp / "a/b";  // parents made too
  const DeliveredTexts texts = some_texts();
  const DirectoryOutcome out = write_program_directory(dir, texts);
  ASSERT_TRUE(out.ok());
  ASSERT_EQ(out.files.size(), delivered_files().size());
  for (const DeliveredFile& f : delivered_files()) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(kind_of(out, dir + "/" + f.name), Kind::Wrote);
    if (f.text_source) {
      EXPECT_EQ(tmp.read("a/b/" + f.name), texts.at(f.name));
    }
  }
  // The table is empty and whole; its index opens over it; no scratch file stays.
  DbfTable table;
  ASSERT_TRUE(table.open(dir + "/" + kPagerTable, TableOptions{}).ok());
  std::uint32_t n = 99;
  ASSERT_TRUE(table.count(n).ok());
  EXPECT_EQ(n, 0u);
  NtxIndex index;
  EXPECT_TRUE(index.open(dir + "/" + kPagerIndex, NtxOptions{}).ok());
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();

  // A second run finds everything as it should be and writes nothing.
  for (const FileOutcome& f : write_program_directory(dir, texts).files)
    EXPECT_NE(f.kind, Kind::Wrote) << f.path;
}

TEST(ProgramDirectory, OperatorsDataStaysAndDeliveredFilesAreRenewed) {
  test::TempDir tmp;
  // Every delivered file stands already, spelled in lower case, with bytes of
  // its own; so do the files that the station makes itself.
  for (const DeliveredFile& f : delivered_files()) tmp.write(lower_case(f.name), "operator's " + f.name);
  tmp.write("ZULMODEM.DAT", "settings");
  tmp.write("INIT.DAT", "marker");

  const DirectoryOutcome out = write_program_directory(tmp.path(), some_texts());
  ASSERT_TRUE(out.ok());
  for (const DeliveredFile& f : delivered_files()) {
    const std::string lower = lower_case(f.name);
    SCOPED_TRACE(f.name);
    const std::string bytes = tmp.read(lower);
    if (f.upkeep == Upkeep::Kept) {
      EXPECT_EQ(kind_of(out, tmp / lower), Kind::Kept);
      EXPECT_EQ(bytes, "operator's " + f.name);
    } else {
      EXPECT_EQ(kind_of(out, tmp / lower), Kind::Wrote);
      EXPECT_NE(bytes, "operator's " + f.name);
    }
  }
  EXPECT_EQ(tmp.read("ZULMODEM.DAT"), "settings");
  EXPECT_EQ(tmp.read("INIT.DAT"), "marker");
  // No second spelling of any file was made.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}),
            static_cast<long>(delivered_files().size()) + 2);
}

TEST(ProgramDirectory, MissingIndexIsBuiltOverTheTableThatStands) {
  test::TempDir tmp;
  ASSERT_TRUE(write_program_directory(tmp.path(), some_texts()).ok());
  {
    DbfTable table;
    ASSERT_TRUE(table.open(tmp / kPagerTable, TableOptions{}).ok());
    std::string image = table.blank_image();
    const FieldInfo& name = table.fields()[table.field_index("NAME")];
    image.replace(name.offset, 5, "SMITH");
    std::uint32_t r = 0;
    ASSERT_TRUE(table.append(image, r).ok());
  }
  const std::string table_bytes = tmp.read(kPagerTable);
  std::filesystem::remove(tmp / kPagerIndex);

  const DirectoryOutcome out = write_program_directory(tmp.path(), some_texts());
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(kind_of(out, tmp / kPagerIndex), Kind::Wrote);
  EXPECT_EQ(tmp.read(kPagerTable), table_bytes);
  NtxIndex index;
  ASSERT_TRUE(index.open(tmp / kPagerIndex, NtxOptions{}).ok());
  std::vector<std::uint32_t> records;
  ASSERT_TRUE(index.walk([&](std::string_view key, std::uint32_t r) {
    EXPECT_EQ(key.substr(0, 5), "SMITH");
    records.push_back(r);
  }).ok());
  EXPECT_EQ(records, std::vector<std::uint32_t>{1});
}

TEST(ProgramDirectory, FileThatCannotBeMadeIsNamedAndTheRestWritten) {
  struct Case {
    const char* what;
    std::function<void(const test::TempDir&, DeliveredTexts&)> arrange;
    std::string failed;  // the file named
    const char* why;
  };
  const Case cases[] = {
      {"a damaged table without its index",
       [](const test::TempDir& t, DeliveredTexts&) { t.write(kPagerTable, "not a table"); },
       kPagerIndex, "ZULPAGER"},
      {"a delivered text missing", [](const test::TempDir&, DeliveredTexts& texts) { texts.erase("HM.DAT"); },
       "HM.DAT", "the delivered text HM.DAT is missing"},
      {"a directory where a file belongs",
       [](const test::TempDir& t, DeliveredTexts&) { std::filesystem::create_directory(t / "DELPAGE.DGP"); },
       "DELPAGE.DGP", "DELPAGE.DGP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir tmp;
    DeliveredTexts texts = some_texts();
    c.arrange(tmp, texts);
    const DirectoryOutcome out = write_program_directory(tmp.path(), texts);
    EXPECT_FALSE(out.ok());
    for (const FileOutcome& f : out.files) {
      if (f.path == tmp / c.failed) {
        EXPECT_EQ(f.kind, Kind::Failed);
        EXPECT_NE(f.message.find(tmp / c.failed), std::string::npos) << f.message;
        EXPECT_NE(f.message.find(c.why), std::string::npos) << f.message;
      } else {
        EXPECT_NE(f.kind, Kind::Failed) << f.path << ": " << f.message;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(tmp / ("." + c.failed + ".new")));
  }
  // The operator's damaged table itself is left as it was.
  test::TempDir tmp;
  tmp.write(kPagerTable, "not a table");
  write_program_directory(tmp.path(), some_texts());
  EXPECT_EQ(tmp.read(kPagerTable), "not a table");
}

TEST(ProgramDirectory, DirectoryUnderARegularFileIsNamed) {
  test::TempDir tmp;
  tmp.write("file", "x");
  const DirectoryOutcome out = write_program_directory(tmp / "file/station", some_texts());
  ASSERT_EQ(out.files.size(), 1u);
  EXPECT_EQ(out.files[0].kind, Kind::Failed);
  EXPECT_NE(out.files[0].message.find(tmp / "file/station"), std::string::npos) << out.files[0].message;
}

}  // namespace
}  // namespace zp::gen
