// The window of a data file: writes made through it are the file's bytes,
// as another descriptor reads them, also after the window has let go of
// the pages it touched (which a long run of writes makes it do).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/db_file.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

TEST(DbFileWindow, WritesThroughTheWindowStayTheFilesBytesWhenItsPagesAreLetGo) {
  test::TempDir dir;
  constexpr std::size_t kPages = 3000, kPage = 1024;  // more pieces than the window keeps mapped
  const std::string path = dir.write("W.NTX", std::string(kPages * kPage, '\0'));
  DbFile file;
  ASSERT_TRUE(file.open(path, false).ok());
  std::uint64_t size = 0;
  ASSERT_TRUE(file.size(size).ok());
  ASSERT_TRUE(file.map_window(std::uint64_t{1} << 32));
  ASSERT_TRUE(file.mapped());
  // In no order, each page its own byte, read back through the window too.
  for (std::size_t i = 0; i < kPages; ++i) {
    const std::size_t page = (i * 7919) % kPages;
    const std::string bytes(kPage, static_cast<char>('A' + page % 26));
    const std::string_view part(bytes);
    ASSERT_TRUE(file.write_staged(page * kPage, &part, 1).ok());
    char back[kPage];
    ASSERT_TRUE(file.peek_at(page * kPage, back, kPage).ok());
    ASSERT_EQ(std::string_view(back, kPage), bytes) << page;
  }
  file.close();
  const std::string all = dir.read("W.NTX");
  ASSERT_EQ(all.size(), kPages * kPage);
  for (std::size_t page = 0; page < kPages; ++page)
    EXPECT_EQ(all.substr(page * kPage, kPage), std::string(kPage, static_cast<char>('A' + page % 26))) << page;
}

}  // namespace
}  // namespace zp
