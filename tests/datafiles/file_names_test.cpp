// The names typed for the export and import files, and where they stand.
#include "datafiles/file_names.h"

#include <gtest/gtest.h>

#include "support/station_fixture.h"

namespace zp {
namespace {

TEST(PlainFileName, NamesOnly) {
  const struct {
    const char* typed;
    bool dot;
    bool plain;
  } cases[] = {
      {"PAGERS  ", false, true}, {"MY_LIST-2", false, true}, {"A:PAGERS", false, true},
      {"PAGERS.DLM", true, true}, {"A:X.TXT", true, true},  {"PAGERS.DLM", false, false},
      {"A.B.C", true, false},     {"..", true, false},      {"../X", true, false},
      {"\\X", true, false},       {"/ETC", true, false},    {"MY LIST", false, false},
      {"", false, false},         {"        ", false, false}, {"A:", false, false},
      {".", true, false},         {"AB:X", true, false},
  };
  // The flag separates the two PAGERS.DLM rows: with it one dot may stand inside the name, without
  // it none. Trailing blanks are ignored, so "PAGERS  " passes while "MY LIST" fails, and a drive
  // prefix is a single letter with a name after it.
  for (const auto& c : cases) EXPECT_EQ(plain_file_name(c.typed, c.dot), c.plain) << '"' << c.typed << '"';
}

TEST(StationFile, ProgramDirectoryOrTheMappedDrive) {
  test::StationFixture s;
  s.ctx.devices = DeviceMap::parse("A:=/media/a\n");
  EXPECT_EQ(station_file(s.ctx, "X.DLM"), s.dir / "X.DLM");
  EXPECT_EQ(station_file(s.ctx, "A:X.DLM"), "/media/a/X.DLM");
  // An unmapped drive letter gives no path; the name does not fall back to the program directory.
  EXPECT_EQ(station_file(s.ctx, "B:X.DLM"), std::nullopt);
}

}  // namespace
}  // namespace zp
