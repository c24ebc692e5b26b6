// Alt-W on the browse screen: the window opens on the rule that applies now,
// a choice writes, changes or removes the person's own rule, and with no
// record there is nothing to set.
#include "screens/wake_holiday.h"

#include <gtest/gtest.h>

#include "journal/holidays.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

using namespace key;
using test::kSnapshotKey;

struct WakeHoliday : test::StoreFixture {
  HolidayRule rule() {
    WakeRules rules(dir.path(), &f.clock);
    rules.refresh();
    return rules.rule_for("ADAMS", "5551212", HolidayRule::Ignore);
  }
  bool own() {
    WakeRules rules(dir.path(), &f.clock);
    rules.refresh();
    return rules.has_own("ADAMS", "5551212");
  }
};

TEST_F(WakeHoliday, SetsChangesAndRemovesThePersonsOwnRule) {
  make_table_of({{{"NAME", Value::text("ADAMS")}, {"BEEP_PHONE", Value::text("5551212")}}});
  open();
  ctx.st.mo.MOWAKEHOL = 1;
  f.keys.push({kSnapshotKey, kDown, kDown, kDown, kEnter});
  WAKE_HOLIDAY(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 10, 12, 42), "Wake-up calls of this person on a holiday:");
  EXPECT_EQ(text(snapshots[0], 11, 14, 23), " As set for all (Skip) ");
  EXPECT_EQ(snapshots[0].at(11, 14).attr, f.console.enhanced()) << "no own rule: the default";
  EXPECT_EQ(rule(), HolidayRule::Move);

  f.keys.push({kSnapshotKey, kUp, kEnter});
  WAKE_HOLIDAY(ctx);
  EXPECT_EQ(snapshots[1].at(14, 14).attr, f.console.enhanced()) << "opens on the rule that applies";
  EXPECT_EQ(rule(), HolidayRule::Skip);

  f.keys.push({kHome, kEnter});
  WAKE_HOLIDAY(ctx);
  EXPECT_FALSE(own());
}

TEST_F(WakeHoliday, WithNoRecordThereIsNothingToSet) {
  make_table({});
  open();
  f.keys.push({kSnapshotKey, kEnter});
  WAKE_HOLIDAY(ctx);
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 24, 0, 18), "No record selected");
  EXPECT_FALSE(file_exists(dir / kWakeRuleTable));
}

}  // namespace
}  // namespace zp
