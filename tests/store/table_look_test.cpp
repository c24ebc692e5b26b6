// The read-only look at a table from anywhere: in name order over a table
// whose records carry more than a name, while the browse screen's table,
// its record lock and a pending form stand; nothing written through it; a
// table another station holds, a missing table or index, and no free work
// area, each reported at once with everything as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "runtime/widgets/form.h"
#include "store/other_station.h"
#include "store/store_fixture.h"
#include "store/table_look.h"

namespace zp {
namespace {

using test::OtherStation;

struct TableLook : test::StoreFixture {
  // Record order (CLARK, ADAMS, BAKER) differs from name order, so the sequence a look returns
  // shows whether the index was followed. The distinct phone numbers show that each name comes
  // with its own record's fields.
  void three_owners() {
    make_table_of({{{"NAME", Value::text("CLARK")}, {"BEEP_PHONE", Value::text("5553333")}},
                   {{"NAME", Value::text("ADAMS")}, {"BEEP_PHONE", Value::text("5551111")}},
                   {{"NAME", Value::text("BAKER")},
                    {"BEEP_PHONE", Value::text("5552222")},
                    {"DIALED3", Value::number(1)}}});
  }
  // NAME=BEEP_PHONE of every record the look reads, in its order.
  std::vector<std::string> look(DbStatus& s, const std::string& index = kPagerIndex) {
    // A refused look never runs the callback, so the list comes back empty and the reason is in s.
    std::vector<std::string> seen;
    s = look_at_table(ctx, kPagerTable, index, [&](WorkArea& a) {
      // Sampled inside the callback because the earlier selection is back once the look returns.
      looked_in = ctx.areas.selected();
      for (; !a.eof(); a.skip())
        seen.push_back(rtrim(a.get("NAME").str()) + "=" + rtrim(a.get("BEEP_PHONE").str()));
    });
    return seen;
  }
  char looked_in = 0;
};

TEST_F(TableLook, ReadsInNameOrderAndLeavesTheBrowseAndAPendingFormAsTheyWere) {
  three_owners();
  open();
  go("BAKER");
  // Position, lock and pending field are all set before the look, so each can be checked for
  // survival after it.
  ASSERT_TRUE(area().lock_record().ok());
  Value typed = Value::text("X");
  Form form(f.rt);
  form.add(field_on(5, 5, "V", typed));

  DbStatus s;
  EXPECT_EQ(look(s), (std::vector<std::string>{"ADAMS=5551111", "BAKER=5552222", "CLARK=5553333"}));
  EXPECT_TRUE(s.ok()) << s.message;
  EXPECT_EQ(looked_in, 'Z') << "a work area of its own";
  EXPECT_EQ(ctx.areas.selected(), 'A');
  EXPECT_EQ(name(), "BAKER") << "the browse's record stays current";
  EXPECT_EQ(area().get("DIALED3").num(), 1);
  // The lock is tested from outside: a second work area opens the same table shared and must fail
  // to lock BAKER. Asking the first area would not prove that others are still kept out.
  WorkArea other(&f.clock);
  ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
  EXPECT_FALSE(other.lock_record(area().recno()).ok()) << "its lock is still held";
  EXPECT_EQ(form.pending(), 1u) << "the pending field is kept";
  EXPECT_FALSE(ctx.areas.area('Z')->used()) << "closed after the look";
  // Without an index: record order.
  EXPECT_EQ(look(s, ""), (std::vector<std::string>{"CLARK=5553333", "ADAMS=5551111", "BAKER=5552222"}));
}

TEST_F(TableLook, NothingIsWrittenThroughALook) {
  three_owners();
  // Each step runs only if the one before succeeded, so this ends with the first refusal,
  // whichever step gives it. The test requires that the chain fails, not where.
  DbStatus write;
  const DbStatus s = look_at_table(ctx, "zulpager.nga", {}, [&](WorkArea& a) {
    write = a.lock_record();
    if (write.ok()) write = a.put("NAME", Value::text("ZED"));
    if (write.ok()) write = a.commit();
  });
  EXPECT_TRUE(s.ok()) << s.message;
  EXPECT_FALSE(write.ok());
  DbStatus again;
  // With no index the look starts at the first record, the one the callback tried to rename to
  // ZED.
  EXPECT_EQ(look(again, "").front(), "CLARK=5553333");
}

TEST_F(TableLook, RefusalsComeAtOnceWithTheSelectionTheFormAndTheKeysKept) {
  three_owners();
  ctx.areas.select('C');
  Value typed = Value::text("X");
  Form form(f.rt);
  form.add(field_on(5, 5, "V", typed));
  // A key left waiting exposes a hidden key wait: a look that read one would leave the count at 0
  // instead of 1.
  f.keys.push('x');

  // The order matters: the index removed by the last case is not put back, and the first case
  // names that index too.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string file, index;
    DbCode code;
  } cases[] = {
      {"the table held by another station", [] {}, kPagerTable, kPagerIndex, DbCode::SharingConflict},
      {"a missing table", [] {}, "NOSUCH.DBF", "", DbCode::NotFound},
      {"a missing index", [this] { std::remove((dir / kPagerIndex).c_str()); }, kPagerTable,
       kPagerIndex, DbCode::NotFound},
  };
  for (const auto& c : cases) {
    c.arrange();
    std::optional<OtherStation> other;
    // Declared inside the loop, so the exclusive hold belongs to one pass and does not decide the
    // outcome of the next cases.
    if (c.code == DbCode::SharingConflict) other.emplace(OtherStation::exclusive(table()));
    const std::int64_t before = now_ms();
    bool ran = false;
    const DbStatus s = look_at_table(ctx, c.file, c.index, [&](WorkArea&) { ran = true; });
    EXPECT_EQ(s.code, c.code) << c.what << ": " << s.message;
    EXPECT_FALSE(ran) << c.what;
    EXPECT_EQ(now_ms(), before) << c.what << ": no wait";
    EXPECT_EQ(ctx.areas.selected(), 'C') << c.what;
    EXPECT_EQ(form.pending(), 1u) << c.what;
    EXPECT_EQ(f.keys.pending(), 1u) << c.what << ": no key read";
    EXPECT_FALSE(ctx.areas.area('Z')->used()) << c.what;
  }
}

TEST_F(TableLook, EveryWorkAreaInUseIsSaidAndChangesNothing) {
  three_owners();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    ctx.areas.select(letter);
    ASSERT_TRUE(ctx.areas.current().use(table(), OpenMode::Shared, true).ok()) << letter;
  }
  // The loop leaves Z selected. Choosing D makes an unchanged selection distinguishable from one
  // that merely stayed at the last area filled.
  ctx.areas.select('D');
  bool ran = false;
  const DbStatus s = look_at_table(ctx, kPagerTable, {}, [&](WorkArea&) { ran = true; });
  EXPECT_EQ(s.code, DbCode::NotFound) << s.message;
  EXPECT_FALSE(ran);
  EXPECT_EQ(ctx.areas.selected(), 'D');
  // Z was opened by the test, not by the look, so a refused look must not close it.
  EXPECT_TRUE(ctx.areas.area('Z')->used());
}

}  // namespace
}  // namespace zp
