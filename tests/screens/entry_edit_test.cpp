// Entry editing from the browse screen: " Add " on an empty screen through
// every form, the checks of the entry fields, PgDn ending one form only,
// " Edit " working on the record as the lock read it, and the two refusals
// (the append while another station holds the table, the record lock), and
// the forms typed after each bar command that reads a one-digit field.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "screens/browse_fixture.h"
#include "screens/entry_edit.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using key::kPgDn;
using test::FieldValues;
using test::kSnapshotKey;

struct EntryEdit : test::BrowseFixture {
  EntryEdit() { ctx.st.IX = 1; }
};

TEST_F(EntryEdit, AddThroughEveryForm) {
  make_table({});
  f.keys.push({'A', kSnapshotKey});
  f.keys.push_text("SMITH");
  f.keys.push(kEnter);
  f.keys.push_text("ACME");
  f.keys.push(kEnter);
  f.keys.push_text("5551212");
  f.keys.push(kEnter);
  f.keys.push('6');  // the delay menu: six seconds
  // Entry 1: armed, 12/24/2026 10:30, a return number typed in lower case, the sender.
  f.keys.push({'1', kEnter});
  f.keys.push_text("12242026");
  f.keys.push(kEnter);
  f.keys.push_text("1030");
  f.keys.push(kEnter);
  f.keys.push_text("x5557777");
  f.keys.push(kEnter);
  f.keys.push_text("BOB");
  f.keys.push({kPgDn, kPgDn, kSnapshotKey});  // the entries, the address form
  browse({kEsc});

  ASSERT_EQ(snapshots.size(), 2u);
  const Cells& empty = snapshots[0];
  EXPECT_EQ(text(empty, 2, 28, 22), "Zulmark Pager Database");
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(empty.at(10 + n, 1).ch, '0' + n) << n;
  EXPECT_EQ(empty.at(10, 2).ch, 194);

  EXPECT_EQ(records(), 1u);
  const test::FieldValues want = {{"NAME", Value::text("SMITH")},
                            {"FROM", Value::text("ACME")},
                            {"BEEP_PHONE", Value::text("5551212")},
                            {"PDELAY", Value::text(",,,")},
                            {"SECDELAY", Value::text(" 6")},
                            {"DIALED1", Value::number(1)},
                            {"DATE2CALL1", Value::date(Date::from_ymd(2026, 12, 24))},
                            {"TIME2CALL1", Value::text("10:30")},
                            {"SENDPHONE1", Value::text("X5557777")},
                            {"SENDNAME1", Value::text("BOB")},
                            {"DIALED2", Value::number(0)},
                            {"TIME2CALL2", Value::text("     ")}};
  for (const auto& [field, v] : want) {
    const Value got = stored("SMITH", field);
    if (v.is_text())
      EXPECT_EQ(got.str().substr(0, v.str().size()), v.str()) << field;
    else
      EXPECT_EQ(got, v) << field;
  }
  EXPECT_TRUE(lockable("SMITH")) << "the lock is released at the end";
  // The next pass shows the record with its mark.
  EXPECT_EQ(text(snapshots[1], 5, 10, 5), "SMITH");
  EXPECT_EQ(snapshots[1].at(11, 4).ch, 0xFB);
}

TEST_F(EntryEdit, AddPassedWithoutTypingKeepsABlankRecordThatSortsFirst) {
  make_table({"ADAMS"});
  // Every form passed: name, pager, the delay menu's Esc, the entries, the address.
  browse({'A', kPgDn, kPgDn, kEsc, kPgDn, kPgDn, kSnapshotKey, kEsc});
  EXPECT_EQ(records(), 2u);
  Reader r(*this);
  ASSERT_TRUE(r.area.set_index({index()}).ok());
  ASSERT_TRUE(r.area.go_top().ok());
  EXPECT_EQ(rtrim(r.area.get("NAME").str()), "") << "the blank name sorts first";
  EXPECT_EQ(r.area.get("TIME2CALL1").str(), "     ");
  EXPECT_EQ(r.area.get("DIALED1").num(), 0);
  ASSERT_EQ(snapshots.size(), 1u);
  // The new record stays current: Esc in the delay menu stored 4 seconds in it.
  EXPECT_EQ(text(snapshots[0], 7, 47, 10), " 4 seconds");
  EXPECT_EQ(r.area.get("PDELAY").str().substr(0, 3), ",, ");
}

TEST_F(EntryEdit, PageTimesTaken) {
  for (const char* t : {"23:59", "00:00", "     ", "  :  ", "12:00"})
    EXPECT_TRUE(page_time_accepted(Value::text(t))) << t;
  for (const char* t : {"24:00", "12:60", " 9:30", "2 :30", "12: 5", "-1:00", "1a:00", "99:99"})
    EXPECT_FALSE(page_time_accepted(Value::text(t))) << t;
}

TEST_F(EntryEdit, RefusedValuesKeepTheCursorUntilCorrected) {
  make_table({"ADAMS"});
  // Name, pager, delay: passed. Status 2 refused, then 0; the date passed;
  // 24:00 refused, then 23:59; the address form passed.
  f.keys.push({'E', kPgDn, kPgDn, kEnter});
  f.keys.push({'2', kEnter, '0', kEnter, kEnter});
  f.keys.push_text("2400");
  f.keys.push(kEnter);
  f.keys.push_text("2359");
  f.keys.push({kEnter, kPgDn, kPgDn});
  browse({kEsc});
  EXPECT_EQ(stored("ADAMS", "TIME2CALL1").str(), "23:59");
  EXPECT_EQ(stored("ADAMS", "DIALED1").num(), 0);
}

TEST_F(EntryEdit, PgDnInTheNameFormEndsThatFormOnly) {
  make_table({"ADAMS", "BAKER"});
  set_fields("BAKER", {{"BEEP_PHONE", Value::text("5551212")}});
  // Z over BAKER's first letter, PgDn; the pager number form still follows.
  f.keys.push({'F', 'E', 'Z', kPgDn, '9', '9', '9', kEnter, kEnter, kPgDn, kPgDn, kSnapshotKey});
  browse({kEsc});
  EXPECT_EQ(rtrim(stored("ZAKER", "BEEP_PHONE").str()), "9991212");
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 5, 10, 5), "ZAKER") << "the record stays current in its new place";
}

TEST_F(EntryEdit, EditStartsFromTheRecordAsTheLockReadIt) {
  make_table({"ADAMS"});
  // While the bar waits, another station writes entry 2 of the record shown.
  f.rt.bind_key(-8, [this](const std::string&, int, const std::string&) {
    set_fields("ADAMS", {{"SENDPHONE2", Value::text("4443333")}, {"DIALED2", Value::number(1)}});
  });
  browse({-8, 'E', kPgDn, kPgDn, kEnter, kPgDn, kPgDn, kEsc});
  EXPECT_EQ(rtrim(stored("ADAMS", "SENDPHONE2").str()), "4443333");
  EXPECT_EQ(stored("ADAMS", "DIALED2").num(), 1);
}

TEST_F(EntryEdit, AppendRefusedWhileAnotherStationHoldsTheTable) {
  make_table({"ADAMS", "BAKER"});
  Reader other(*this);
  ASSERT_TRUE(other.area.table().locks().try_append());
  browse({'F', 'A', kSnapshotKey, kEnter, kSnapshotKey, kEsc});
  other.area.table().locks().unlock_append();
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 12, 12, 29), "Busy File: Zulmark Pager File");
  EXPECT_EQ(text(snapshots[1], 5, 10, 5), "BAKER") << "the record that was current";
  EXPECT_EQ(records(), 2u);
  EXPECT_TRUE(lockable("BAKER"));
}

TEST_F(EntryEdit, LockRefusedSaysCanNotLockAndChangesNothing) {
  make_table({"ADAMS"});
  Reader other(*this);
  ASSERT_TRUE(other.find("ADAMS"));
  ASSERT_TRUE(other.area.lock_record().ok());
  // The busy dialog: QUIT; then the busy-file window.
  browse({'E', 'Q', kSnapshotKey, kEnter, kEsc});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 12, 12, 23), "Busy File: CAN NOT LOCK");
  ASSERT_TRUE(other.area.unlock().ok());
  EXPECT_EQ(rtrim(stored("ADAMS", "NAME").str()), "ADAMS");
}

// A bar command that switches confirm mode on for its own one-digit field,
// and the keys that take it through without dialing or changing entry 1.
struct OneDigitCommand {
  const char* name;
  std::vector<int> keys;
  friend void PrintTo(const OneDigitCommand& c, std::ostream* os) { *os << c.name; }
};

struct EditAfterCommand : EntryEdit, ::testing::WithParamInterface<OneDigitCommand> {};

// Start-up's confirm mode holds in the next form: a field typed full waits
// for Enter, so every value lands in its own field.
TEST_P(EditAfterCommand, EditStoresWhatWasTyped) {
  make_table({"ADAMS"});
  set_fields("ADAMS", {{"BEEP_PHONE", Value::text("5551212")}});
  for (int k : GetParam().keys) f.keys.push(k);
  f.keys.push({'E', kPgDn, kPgDn, kEnter});  // name and pager forms, the delay menu
  f.keys.push({'1', kEnter});
  f.keys.push_text("01042027");
  f.keys.push(kEnter);
  f.keys.push_text("2104");
  f.keys.push(kEnter);
  f.keys.push_text("5558888");
  f.keys.push(kEnter);
  f.keys.push_text("Front desk");
  f.keys.push({kPgDn, kPgDn});  // the entries, the address form
  browse({kEsc});

  EXPECT_TRUE(f.rt.set.confirm) << GetParam().name;
  const FieldValues want = {{"DIALED1", Value::number(1)},
                            {"DATE2CALL1", Value::date(Date::from_ymd(2027, 1, 4))},
                            {"TIME2CALL1", Value::text("21:04")},
                            {"SENDPHONE1", Value::text("5558888")},
                            {"SENDNAME1", Value::text("Front desk")}};
  for (const auto& [field, v] : want) {
    const Value got = stored("ADAMS", field);
    if (v.is_text())
      EXPECT_EQ(rtrim(got.str()), v.str()) << GetParam().name << " " << field;
    else
      EXPECT_EQ(got, v) << GetParam().name << " " << field;
  }
}

INSTANTIATE_TEST_SUITE_P(
    OneDigitCommands, EditAfterCommand,
    ::testing::Values(OneDigitCommand{"NoCommand", {}},
                      OneDigitCommand{"Page", {'P', '0', kEnter}},
                      OneDigitCommand{"Status", {'S', '2', kEnter}},
                      // The date passed, Esc at "Send what?", " Done " with no day.
                      OneDigitCommand{"Wakeup", {'W', kEnter, kEsc, 'D'}},
                      // Both numbers passed, the delay menu: a blank return number dials nothing.
                      OneDigitCommand{"Manual", {'M', kEnter, kEnter, kEnter}},
                      // Entry 1, five calls offered, No to "Continue?".
                      OneDigitCommand{"TelBug", {'T', '1', kEnter, kEnter, 'N'}}),
    [](const ::testing::TestParamInfo<OneDigitCommand>& info) { return info.param.name; });

}  // namespace
}  // namespace zp
