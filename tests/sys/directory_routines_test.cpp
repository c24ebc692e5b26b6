// C_MKDIR on real directories in a scoped temporary directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "sys/system_routines.h"

namespace zp {
namespace {

TEST(MakeDirectory, TrueOnlyWhenCreated) {
  test::TempDir dir;
  dir.write("PLAIN", "x");
  EXPECT_TRUE(C_MKDIR(dir / "ZULPAGER"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ZULPAGER"));
  EXPECT_FALSE(C_MKDIR(dir / "ZULPAGER"));       // exists
  EXPECT_FALSE(C_MKDIR(dir / "zulpager"));       // exists, in another case
  EXPECT_FALSE(C_MKDIR(dir / "NONE/ZULPAGER"));  // missing parent
  EXPECT_FALSE(C_MKDIR(dir / "PLAIN/ZULPAGER")); // parent is a file
  EXPECT_FALSE(C_MKDIR(""));
  EXPECT_FALSE(C_MKDIR());
}

TEST(MakeDirectory, TypedDosPathsGoThroughTheDeviceMap) {
  test::TempDir dir;
  const DeviceMap map = DeviceMap::parse("D:=" + dir.path() + "\n");
  EXPECT_TRUE(C_MKDIR(map, "D:\\ZULPAGER"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ZULPAGER"));
  EXPECT_FALSE(C_MKDIR(map, "d:\\zulpager"));
  EXPECT_TRUE(C_MKDIR(map, "D:\\ZULPAGER\\DATA\\"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ZULPAGER/DATA"));
  EXPECT_FALSE(C_MKDIR(map, "Q:\\ZULPAGER"));  // drive not ready
  EXPECT_FALSE(C_MKDIR(map, ""));
}

}  // namespace
}  // namespace zp
