// The mark of the transfer file on its first byte, and what C_SECURE does
// with other bytes, names without an extension and missing files.
#include "datafiles/secure.h"

#include <gtest/gtest.h>

#include "store/other_station.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

TEST(CSecure, MarksAndUnmarksTheTwoTableFormatsOnly) {
  test::TempDir dir;
  const struct {
    unsigned char first;
    unsigned char marked;
  } cases[] = {{0x03, 0x5A}, {0x83, 0xDA}, {0x30, 0x30}, {0x5A, 0x5A}};
  for (const auto& c : cases) {
    const std::string path = dir.write("PAGER.ZUL", std::string(1, static_cast<char>(c.first)) + "rest");
    EXPECT_TRUE(C_SECURE(path, true)) << int(c.first);
    EXPECT_EQ(static_cast<unsigned char>(dir.read("PAGER.ZUL")[0]), c.marked) << int(c.first);
    EXPECT_EQ(dir.read("PAGER.ZUL").substr(1), "rest");
    EXPECT_TRUE(C_SECURE(path, false, true)) << int(c.first);
    // Unmarking sees only the byte, not its history: a file that began with 0x5A looks marked and
    // becomes 0x03. The 0x30 file stays unchanged in both directions.
    const unsigned char back = c.first == 0x5A ? 0x03 : c.first;
    EXPECT_EQ(static_cast<unsigned char>(dir.read("PAGER.ZUL")[0]), back) << int(c.first);
  }
}

TEST(CSecure, NameWithoutExtensionGetsDbfAndAMissingFileFails) {
  test::TempDir dir;
  dir.write("LIST.DBF", "\x03");
  EXPECT_TRUE(C_SECURE(dir / "LIST", true));
  // The file is one byte long, so this also shows that marking replaces the byte and adds nothing.
  EXPECT_EQ(dir.read("LIST.DBF"), "\x5A");
  EXPECT_FALSE(C_SECURE(dir / "NONE.ZUL", true));
}

TEST(CSecure, AFileHeldByAnotherStationIsNotChangedWithoutSharing) {
  test::TempDir dir;
  ASSERT_TRUE(DbfTable::create(dir / "T.DBF", {{"NAME", 'C', 10, 0}}).ok());
  // The hold lasts to the end of the test, so both calls meet it, with and without the third
  // argument.
  auto other = test::OtherStation::exclusive(dir / "T.DBF");
  EXPECT_FALSE(C_SECURE(dir / "T.DBF", true));
  EXPECT_FALSE(C_SECURE(dir / "T.DBF", true, true));
  EXPECT_EQ(dir.read("T.DBF")[0], '\x03');
}

}  // namespace
}  // namespace zp
