// The address screen on the fakes: its layout with the record's values, what
// typing stores (upper-case state, the zip's hyphen and blanks, digits only
// in the telephone fields), the lock taken before the working copy is
// loaded and released once written, the busy dialog and the missing record.
#include <gtest/gtest.h>

#include "screens/address.h"
#include "screens/record_screen_fixture.h"
#include "store/other_station.h"

namespace zp {
namespace {

using key::kEnter;
using key::kPgDn;
using test::kSnapshotKey;
using test::OtherStation;

struct AddressScreen : test::RecordScreenFixture {
  AddressScreen() {
    make_table({"ADAMS", "BAKER"});
    set_fields("BAKER", {{"ADDRESS", Value::text("12 ELM ST")},
                         {"CITY", Value::text("SPRINGFIELD")},
                         {"STATE", Value::text("MO")},
                         {"ZIP", Value::text("65801-1234")},
                         {"HOMEPHONE1", Value::text("(417) 555-0101")},
                         {"ALPHAPHONE", Value::text("(417) 555-0199")}});
    open();
    go("BAKER");
  }
  // Enter through the fields before the one wanted (the form starts on the first).
  void skip_fields(int n) {
    for (int i = 0; i < n; ++i) f.keys.push(kEnter);
  }
};

TEST_F(AddressScreen, ShowsTheRecordsAddressAndNumbers) {
  f.keys.push({kSnapshotKey, kPgDn});
  EXPECT_TRUE(ADDRESS(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& s = snapshots[0];
  EXPECT_EQ(s.at(1, 1).ch, 218);
  EXPECT_EQ(s.at(3, 40).ch, 217);
  EXPECT_EQ(text(s, 2, 3, 36), "Home Address & Telephone Information");
  const struct {
    int row;
    const char* line;
  } rows[] = {
      {6, " Address: 12 ELM ST"},
      {7, " City   : SPRINGFIELD"},
      {8, " State  : MO  Zip  : 65801-1234"},
      {11, " Home phone 1  :    (417) 555-0101"},
      {12, " Home phone 2  :    (   )    -"},
      {13, " Work phone 1  :    (   )    -"},
      {14, " Work phone 2  :    (   )    -"},
      {15, " Car phone     :    (   )    -"},
      {16, " Portable phone:    (   )    -"},
      {17, " Fax phone     :    (   )    -"},
      {18, " Modem phone   :    (   )    -"},
      {19, " Alpha Pager   :    (417) 555-0199"},
  };
  for (const auto& r : rows) EXPECT_EQ(rtrim(s.row_text(r.row)), r.line) << r.row;
  EXPECT_EQ(cursors[0].row, 6);
  EXPECT_EQ(cursors[0].col, 10);
}

TEST_F(AddressScreen, TypedValuesAreStoredThroughTheirPictures) {
  set_fields("BAKER", {{"ZIP", Value::text("")}});
  skip_fields(2);
  f.keys.push_text("il");
  f.keys.push(kEnter);
  f.keys.push_text("62701");
  f.keys.push(kEnter);
  f.keys.push_text("a2b1c7x5554321");  // letters are refused in a telephone field
  f.keys.push(kEnter);
  skip_fields(7);
  f.keys.push(kEnter);  // past the last field: the form ends
  EXPECT_TRUE(ADDRESS(ctx));
  EXPECT_EQ(stored_text("BAKER", "STATE"), "IL");
  EXPECT_EQ(stored_text("BAKER", "ZIP"), "62701-    ");
  EXPECT_EQ(stored_text("BAKER", "HOMEPHONE1"), "(217) 555-4321");
  // Passed without typing: as they were.
  EXPECT_EQ(rtrim(stored_text("BAKER", "ADDRESS")), "12 ELM ST");
  EXPECT_EQ(rtrim(stored_text("BAKER", "CITY")), "SPRINGFIELD");
  EXPECT_EQ(stored_text("BAKER", "ALPHAPHONE"), "(417) 555-0199");
  EXPECT_EQ(stored_text("BAKER", "HOMEPHONE2"), std::string(14, ' '));
  EXPECT_EQ(rtrim(stored_text("ADAMS", "STATE")), "");
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(AddressScreen, LoadsTheRecordUnderTheLockAndLetsItGoWhenWritten) {
  MEMDEC(ctx);  // the browse screen's copy, drawn before the change below
  set_fields("BAKER", {{"CITY", Value::text("JOPLIN")}, {"FAXPHONE", Value::text("(417) 555-0177")}});
  f.keys.push({kSnapshotKey, kPgDn});
  EXPECT_TRUE(ADDRESS(ctx));
  EXPECT_EQ(rtrim(text(snapshots.at(0), 7, 10, 25)), "JOPLIN");
  EXPECT_EQ(rtrim(stored_text("BAKER", "CITY")), "JOPLIN");
  EXPECT_EQ(stored_text("BAKER", "FAXPHONE"), "(417) 555-0177");
  EXPECT_TRUE(free_for_others(area().recno()));
}

TEST_F(AddressScreen, EntriesPutByTheEditSequenceAreWrittenFirst) {
  ASSERT_TRUE(area().lock_record().ok());
  ASSERT_TRUE(area().put("SENDPHONE1", Value::text("5557777")).ok());
  f.keys.push(kPgDn);
  EXPECT_TRUE(ADDRESS(ctx));
  EXPECT_EQ(rtrim(stored_text("BAKER", "SENDPHONE1")), "5557777");
}

TEST_F(AddressScreen, QuitInTheBusyDialogChangesNothing) {
  OtherStation other = OtherStation::locking(table(), area().recno());
  f.keys.push({kSnapshotKey, 'Q'});
  EXPECT_TRUE(ADDRESS(ctx));
  EXPECT_EQ(text(snapshots.at(0), 12, 12, 7), "BUSY !:");
  EXPECT_TRUE(f.keys.empty());  // no form ran
  other.release();
  EXPECT_EQ(stored_text("BAKER", "ZIP"), "65801-1234");
}

TEST_F(AddressScreen, NoRecordSelectedAtTheEndOfTheTable) {
  ASSERT_TRUE(area().go_to(99).ok());
  f.keys.push({kSnapshotKey, 'x'});
  EXPECT_TRUE(ADDRESS(ctx));
  EXPECT_EQ(text(snapshots.at(0), 24, 0, 18), "No record selected");
  EXPECT_TRUE(f.keys.empty());
}

}  // namespace
}  // namespace zp
