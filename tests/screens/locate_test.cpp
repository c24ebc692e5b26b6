// Locate on the fakes: the window and its field, "Searching for: " on the
// bottom row, the first match in name order whichever record was current,
// case, blanks, "/" in every date, a text that would only match across two
// fields, the page entries, deleted records, a record another station
// appended, and "Not Found!" with its tone and the way back.
#include <gtest/gtest.h>

#include "runtime/values/colour.h"
#include "screens/locate.h"
#include "screens/record_screen_fixture.h"

namespace zp {
namespace {

using key::kEnter;
using test::kSnapshotKey;

struct LocateScreen : test::RecordScreenFixture {
  LocateScreen() {
    // Record order differs from name order.
    make_table({"CLARK", "ADAMS", "BAKER", "GONE"}, {"GONE"});
    set_fields("CLARK", {{"CITY", Value::text("SPRINGFIELD")}, {"STATE", Value::text("IL")}});
    set_fields("BAKER", {{"CITY", Value::text("SPRINGFIELD")},
                         {"DATE2CALL3", Value::date(Date::from_ymd(2027, 1, 15))},
                         {"SENDNAME9", Value::text("Dr. Who")}});
    set_fields("ADAMS", {{"TIME2CALL2", Value::text("10:30")},
                         {"SENDPHONE7", Value::text("5557777")},
                         {"BEEP_PHONE", Value::text("5551212")},
                         {"MODPHONE", Value::text("(217) 555-0123")}});
    open();
    go("CLARK");
  }

  // Runs Locate with the text typed and gives the name of the current record.
  std::string locate(const std::string& typed) {
    f.keys.push_text(typed);
    f.keys.push(kEnter);
    EXPECT_TRUE(locate_record(ctx));
    return area().eof() ? "<end>" : name();
  }
};

TEST_F(LocateScreen, FindsTheFirstRecordInNameOrderHoldingTheText) {
  constexpr bool kMiss = false;  // "Not Found!": the record it started on stays
  const struct {
    const char* typed;
    const char* current;
    bool found;
  } cases[] = {
      {"SPRINGFIELD", "BAKER", true},   // BAKER and CLARK hold it; BAKER comes first
      {"springfield", "CLARK", kMiss},  // case counts
      {"", "ADAMS", true},              // blanks only: every record matches
      {"   ", "ADAMS", true},
      {"/", "ADAMS", true},             // every date shows its slashes
      {" SPRINGFIELD", "CLARK", kMiss}, // leading blanks are part of the text
      {"IL", "CLARK", true},
      {" IL", "CLARK", kMiss},          // CITY's blanks and STATE are two fields
      {"01/15/2027", "BAKER", true},    // a page date as shown
      {"10:30", "ADAMS", true},         // a page time
      {"5557777", "ADAMS", true},       // a return number
      {"Who", "BAKER", true},           // the sender of the ninth entry
      {"5551212", "ADAMS", true},       // the pager number
      {"555-0123", "ADAMS", true},      // the modem phone
      {"GONE", "CLARK", kMiss},         // a deleted record is never found
  };
  for (const auto& c : cases) {
    go("CLARK");
    f.speaker.tones.clear();
    EXPECT_EQ(locate(c.typed), c.current) << '"' << c.typed << '"';
    EXPECT_EQ(f.speaker.tones.empty(), c.found) << '"' << c.typed << '"';
  }
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(LocateScreen, AsksInAWindowAndShowsTheSearchOnTheBottomRow) {
  f.display.keep_frames = true;
  f.rt.set.confirm = false;
  const std::string browse = f.dump();
  f.keys.push(kSnapshotKey);
  f.keys.push_text("SPRING");
  f.keys.push(kEnter);
  EXPECT_TRUE(locate_record(ctx));
  EXPECT_EQ(name(), "BAKER");
  EXPECT_EQ(ctx.st.HELPME, 9);
  EXPECT_TRUE(f.rt.set.confirm);

  const Cells& ask = snapshots.at(0);
  EXPECT_EQ(ask.at(10, 10).ch, 218);
  EXPECT_EQ(ask.at(14, 69).ch, 217);
  EXPECT_EQ(ask.at(11, 11).ch, 176);
  EXPECT_EQ(text(ask, 12, 12, 6), "Data: ");
  EXPECT_EQ(ask.at(12, 18).ch, 176);
  EXPECT_EQ(text(ask, 12, 19, 30), std::string(30, ' '));
  EXPECT_EQ(ask.at(12, 49).ch, 176);
  EXPECT_EQ(cursors.at(0).col, 19);

  // While the table is read: the screen as it was, the text on row 24.
  const std::string searching = pad_right("Searching for: SPRING", 45);
  bool shown = false;
  for (const auto& frame : frames()) {
    if (frame.cells.row_text(24).substr(0, 45) != searching) continue;
    shown = true;
    EXPECT_EQ(frame.cells.at(24, 0).attr, colour_attr("R+/B"));
    EXPECT_EQ(frame.cells.at(24, 79).attr, colour_attr("R+/B"));
    EXPECT_EQ(frame.cells.row_text(12), f.console.cells().row_text(12));
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(rtrim(row(24)), "");
  EXPECT_EQ(f.dump(), browse);
  EXPECT_TRUE(f.speaker.tones.empty());
}

TEST_F(LocateScreen, NotFoundSoundsAndComesBackToTheRecord) {
  f.display.keep_frames = true;
  const std::uint32_t clark = area().recno();
  EXPECT_EQ(locate("NOWHERE"), "CLARK");
  EXPECT_EQ(area().recno(), clark);
  ASSERT_EQ(f.speaker.tones.size(), 1u);
  EXPECT_EQ(f.speaker.tones[0].hz, 40);
  EXPECT_EQ(f.speaker.tones[0].ms, 549);  // 10 ticks
  EXPECT_TRUE(shown_at(24, 0, "Not Found!          "));
  EXPECT_EQ(rtrim(row(24)), "");
}

TEST_F(LocateScreen, SeesWhatAnotherStationAppendedOrDeleted) {
  {
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
    ASSERT_TRUE(other.set_index({index()}).ok());
    ASSERT_TRUE(other.append_record({{"NAME", Value::text("ZED")}, {"CITY", Value::text("NEWTOWN")}}).ok());
    ASSERT_TRUE(other.go_top().ok());
    ASSERT_TRUE(other.skip().ok());  // BAKER
    ASSERT_TRUE(other.lock_record().ok());
    ASSERT_TRUE(other.delete_record().ok());
    ASSERT_TRUE(other.unlock().ok());
  }
  EXPECT_EQ(locate("NEWTOWN"), "ZED");
  go("ADAMS");
  EXPECT_EQ(locate("SPRINGFIELD"), "CLARK");
}

TEST_F(LocateScreen, AtTheEndOfTheTableNotFoundStaysThere) {
  ASSERT_TRUE(area().go_to(99).ok());
  EXPECT_EQ(locate("NOWHERE"), "<end>");
  EXPECT_EQ(f.speaker.tones.size(), 1u);
}

}  // namespace
}  // namespace zp
