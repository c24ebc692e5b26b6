// The window of a data file: writes made through it are the file's bytes,
// as another descriptor reads them, also when a long run of pieces goes
// past the pages it keeps mapped and after it has let go of them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/db_file.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

constexpr std::size_t kPage = 4096;

std::string page_bytes(std::size_t page, std::size_t round) {
  return std::string(kPage, static_cast<char>('A' + (page + round) % 26));
}

TEST(DbFileWindow, WritesStayTheFilesBytesPastThePagesItKeepsAndAfterItLetsGo) {
  test::TempDir dir;
  constexpr std::size_t kPages = 3000, kRounds = 4;  // more pages than the window maps, often enough to let go
  const std::string path = dir.write("W.NTX", std::string(kPages * kPage, '\0'));
  DbFile file;
  ASSERT_TRUE(file.open(path, false).ok());
  std::uint64_t size = 0;
  ASSERT_TRUE(file.size(size).ok());
  ASSERT_TRUE(file.map_window(std::uint64_t{1} << 32));
  ASSERT_TRUE(file.mapped());
  // In no order, each page its own byte, read back through the window too.
  for (std::size_t round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < kPages; ++i) {
      const std::size_t page = (i * 7919) % kPages;
      const std::string bytes = page_bytes(page, round);
      const std::string_view part(bytes);
      ASSERT_TRUE(file.write_staged(page * kPage, &part, 1).ok());
      char back[kPage];
      ASSERT_TRUE(file.peek_at(page * kPage, back, kPage).ok());
      ASSERT_EQ(std::string_view(back, kPage), bytes) << page << " in round " << round;
    }
  }
  file.close();
  const std::string all = dir.read("W.NTX");
  ASSERT_EQ(all.size(), kPages * kPage);
  for (std::size_t page = 0; page < kPages; ++page)
    EXPECT_EQ(all.substr(page * kPage, kPage), page_bytes(page, kRounds - 1)) << page;
}

TEST(DbFileWindow, CopiesOnlyFromPagesItHasMapped) {
  test::TempDir dir;
  const std::string path = dir.write("W.NTX", std::string(64 * kPage, 'x'));
  DbFile file;
  ASSERT_TRUE(file.open(path, false).ok());
  std::uint64_t size = 0;
  ASSERT_TRUE(file.size(size).ok());
  ASSERT_TRUE(file.map_window(std::uint64_t{1} << 20));
  char b[8];
  EXPECT_FALSE(file.copy_if_mapped(kPage, b, sizeof b));
  // A write maps the pages it writes, and only those.
  const std::string_view part("yyyy");
  ASSERT_TRUE(file.write_staged(kPage + 100, &part, 1).ok());
  ASSERT_TRUE(file.copy_if_mapped(kPage + 98, b, sizeof b));
  EXPECT_EQ(std::string_view(b, sizeof b), "xxyyyyxx");
  EXPECT_FALSE(file.copy_if_mapped(2 * kPage - 4, b, sizeof b)) << "a piece reaching into a page not touched";
  // A read maps the start of the file, where the header is, and nothing
  // elsewhere: it reads by a system call there.
  ASSERT_TRUE(file.peek_at(0, b, sizeof b).ok());
  EXPECT_TRUE(file.copy_if_mapped(8, b, sizeof b));
  ASSERT_TRUE(file.peek_at(40 * kPage, b, sizeof b).ok());
  EXPECT_EQ(std::string_view(b, sizeof b), "xxxxxxxx");
  EXPECT_FALSE(file.copy_if_mapped(40 * kPage + 8, b, sizeof b));
}

}  // namespace
}  // namespace zp
