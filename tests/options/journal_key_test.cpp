// Alt-J, bound with the station's hot keys: the journal over the main menu,
// the browse screen's command bar and a form, each put back exactly with a
// form's typing kept; and Alt-J doing nothing while the journal is open.
#include <gtest/gtest.h>

#include "options/journal_fixture.h"
#include "platform/keys.h"
#include "runtime/widgets/form.h"
#include "screens/browse_fixture.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "store/pager_store.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using test::kSnapshotKey;

struct JournalKey : test::JournalFixture {
  JournalKey() {
    bind_hot_keys(ctx);
    add(row("ADAMS"));
  }
  // The snapshots before, inside and after the journal are the outer
  // screen, the journal, the outer screen.
  void expect_over_and_back() {
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(text(snapshots[1], 2, 33, 12), "Dial Journal");
    EXPECT_EQ(name_at(snapshots[1], 5), "ADAMS");
    EXPECT_TRUE(snapshots[0] == snapshots[2]) << "the screen under the journal comes back";
  }
};

TEST_F(JournalKey, IsAltJ) { EXPECT_EQ(C_ALT("J"), kJournalKey); }

TEST_F(JournalKey, OverTheMainMenu) {
  EXPECT_TRUE(DbfTable::create(dir / kPagerTable, pager_fields(), &f.clock).ok());
  f.keys.push({kSnapshotKey, kJournalKey, kSnapshotKey, kEsc, kSnapshotKey, kEsc});
  main_menu_pass(ctx);
  expect_over_and_back();
}

TEST_F(JournalKey, OverAFormKeepingItsTyping) {
  Value typed = Value::text(std::string(10, ' '));
  f.console.say(5, 5, "Field:");
  Form form(f.rt);
  form.add(field_on(5, 12, "TYPED", typed));
  f.keys.push_text("AB");
  f.keys.push({kSnapshotKey, kJournalKey, kSnapshotKey, kEsc, kSnapshotKey});
  f.keys.push_text("C");
  f.keys.push(kEnter);
  form.read("TEST");
  expect_over_and_back();
  EXPECT_EQ(rtrim(typed.str()), "ABC");
}

TEST_F(JournalKey, DoesNothingWhileTheJournalIsOpen) {
  // Opened by its key, and opened as the options menu opens it.
  f.keys.push({kSnapshotKey, kJournalKey, kJournalKey, kSnapshotKey, kEsc, kSnapshotKey, 'x'});
  EXPECT_EQ(f.rt.wait_key(), 'x');
  f.keys.push({kJournalKey, kSnapshotKey, kEsc});
  journal_screen(ctx);
  EXPECT_TRUE(f.keys.empty()) << "one Esc left each journal";
  ASSERT_EQ(snapshots.size(), 4u);
  EXPECT_EQ(text(snapshots[3], 2, 33, 12), "Dial Journal");
  EXPECT_TRUE(f.rt.is_bound(kJournalKey)) << "bound again after the screen";
}

struct JournalKeyOverBrowse : test::BrowseFixture {};

TEST_F(JournalKeyOverBrowse, OverTheCommandBar) {
  bind_hot_keys(ctx);
  make_table({"ADAMS", "BAKER"});
  browse({kSnapshotKey, kJournalKey, kSnapshotKey, kEsc, kSnapshotKey, kEsc});
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(text(snapshots[1], 2, 33, 12), "Dial Journal");
  EXPECT_EQ(rtrim(text(snapshots[1], 5, 0, 80)), "") << "no journal yet: an empty list";
  EXPECT_TRUE(snapshots[0] == snapshots[2]);
}

}  // namespace
}  // namespace zp
