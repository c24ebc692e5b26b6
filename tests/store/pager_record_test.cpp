// A new pager record: 0 stored in every numeric field (not blanks, so other
// readers see 0 too), blank text and empty dates, current and locked for
// this station; the working copy of it is blank.
#include <gtest/gtest.h>

#include "runtime/xbase/xbase_test_util.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

struct NewPagerRecord : test::StoreFixture {};

TEST_F(NewPagerRecord, HoldsZeroInEveryNumericFieldOnDisk) {
  make_table({"ADAMS"});
  open();
  ASSERT_TRUE(append_pager_record(ctx).ok());
  EXPECT_EQ(area().recno(), 2u);
  EXPECT_TRUE(area().is_locked(2));
  ASSERT_TRUE(area().unlock().ok());

  const std::string bytes = test::file_bytes(table());
  ASSERT_EQ(bytes.size(), 3138u + 2 * 990 + 1);
  const std::string_view image = std::string_view(bytes).substr(3138 + 990, 990);
  EXPECT_EQ(image[0], ' ');
  int numeric = 0;
  for (const FieldInfo& fi : area().fields()) {
    const std::string_view stored = image.substr(static_cast<std::size_t>(fi.offset),
                                                 static_cast<std::size_t>(fi.width));
    const std::string want = fi.type == 'N' ? "0" : std::string(static_cast<std::size_t>(fi.width), ' ');
    EXPECT_EQ(stored, want) << fi.name;
    numeric += fi.type == 'N';
  }
  EXPECT_EQ(numeric, kEntries + kWeekdays + kTagGroups);

  MEMDEC(ctx);
  for (int n = 0; n < kEntries; ++n) EXPECT_EQ(ctx.st.wc.MDIALED[n], Value::number(0));
  EXPECT_EQ(ctx.st.wc.MNAME, Value::text(std::string(40, ' ')));
  // A blank name sorts first.
  ASSERT_TRUE(area().go_top().ok());
  EXPECT_EQ(area().recno(), 2u);
}

}  // namespace
}  // namespace zp
