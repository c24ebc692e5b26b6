// The detail report on the fakes: one person's block against the report's
// table of rows and columns, blocks on pages of their own with the form
// feed and CR between, the final eject, ranges of names, a person without
// groups, nothing in range, and a printer that is not ready.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "reports/reports.h"
#include "reports/reports_fixture.h"
#include "ui/cell_routines.h"

namespace zp {
namespace {

using key::kDel;
using key::kEnter;
using test::kSnapshotKey;
using test::printed_pages;

// A row made of texts at columns.
std::string at(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [col, text] : pieces) {
    if (row.size() < static_cast<std::size_t>(col)) row.resize(static_cast<std::size_t>(col), ' ');
    row.replace(static_cast<std::size_t>(col), text.size(), text);
  }
  return rtrim(row);
}

struct DetailReport : test::ReportsFixture {
  DetailReport() {
    make_table({"CLARK", "ADAMS", "BOB", "ADAMSON", "BAKER", "COX", "DAVIS"}, {"BOB"});
    set_fields("ADAMS", {{"FROM", Value::text("ACME")},
                         {"BEEP_PHONE", Value::text("5551212")},
                         {"SECDELAY", Value::text("12")},
                         {"ADDRESS", Value::text("1 MAIN ST")},
                         {"CITY", Value::text("SPRINGFIELD")},
                         {"STATE", Value::text("il")},
                         {"ZIP", Value::text("62701-    ")},
                         {"HOMEPHONE1", Value::text("(217) 555-0123")},
                         {"MODPHONE", Value::text("(217) 555-0999")},
                         {"DIALED3", Value::number(1)},
                         {"DATE2CALL3", Value::date(Date::from_ymd(2027, 1, 15))},
                         {"TIME2CALL3", Value::text("10:30")},
                         {"SENDPHONE3", Value::text("5557777")},
                         {"SENDNAME3", Value::text("DR WHO")},
                         {"PAGE_TAG1", Value::number(1)},
                         {"PAGE_TAG9", Value::number(1)},
                         {"PAGE_TAG10", Value::number(1)},
                         {"PAGE_TAG18", Value::number(1)},
                         {"WD1", Value::number(1)},
                         {"WMON", Value::text("07:00")}});
    ctx.st.DELTIME = Value::text(" seconds ");
    ctx.st.mo.MOTAGNAM[0] = "ALPHA";
    ctx.st.mo.MOTAGNAM[8] = "NINE";
    ctx.st.mo.MOTAGNAM[9] = "TEN";
    ctx.st.mo.MOTAGNAM[17] = "EIGHTEEN";
    open();
  }
  // Replaces the limit (the current name) by this text.
  void type_limit(const std::string& text) {
    f.keys.push_text(text);
    for (int i = 0; i < 8; ++i) f.keys.push(kDel);
    f.keys.push(kEnter);
  }
  // Continue? Yes; the printer window's OK.
  void confirm() { f.keys.push({kEnter, kEnter}); }
};

TEST_F(DetailReport, OneBlockFollowsTheTableOfRows) {
  go("ADAMS");
  // Both limits stay ADAMS: ADAMS and ADAMSON.
  f.keys.push({kEnter, kEnter});
  confirm();
  ASSERT_TRUE(DETAILREP(ctx));
  const auto pages = printed_pages(printed());
  ASSERT_EQ(pages.size(), 3u);  // two blocks, and the eject after the last
  const test::PrintedPage& p = pages[0];
  const std::string phone_blank = "(   )    -    ";
  const std::map<int, std::string> want = {
      {1, at({{9, "Zulmark Pager - Detail Report 12/22/2026"}})},
      {3, at({{1, "Name: ADAMS"}})},
      {4, at({{1, "From: ACME"}})},
      {5, at({{1, "Pager Number: 5551212               " " Delay: 12 seconds"}})},
      {7, at({{1, "Address:"}, {10, "1 MAIN ST"}})},
      {8, at({{1, "City   :"}, {10, "SPRINGFIELD"}})},
      {9, at({{1, "State  :"}, {10, "IL"}, {14, "Zip  :"}, {21, "62701-"}})},
      {11, at({{1, "Home phone 1  :"}, {20, "(217) 555-0123"}, {40, "Home phone 2  :"}, {60, phone_blank}})},
      {12, at({{1, "Work phone 1  :"}, {20, phone_blank}, {40, "Work phone 2  :"}, {60, phone_blank}})},
      {13, at({{1, "Car phone     :"}, {20, phone_blank}, {40, "Portable phone:"}, {60, phone_blank}})},
      {14, at({{1, "Fax phone     :"}, {20, phone_blank}, {40, "Modem phone   :"}, {60, "(217) 555-0999"}})},
      {15, at({{1, "Alpha Pager   :"}, {20, phone_blank}})},
      {17, at({{1, "# Stat Page-date  Time   Send Phone            Sender's Name"}})},
      {19, at({{1, "1  0     /  /"}})},
      {21, at({{1, "3  1   01/15/2027 10:30  5557777               DR WHO"}})},
      {27, at({{1, "9  0     /  /"}})},
      {29, at({{1, "Groups belonged to:"}})},
      {30, at({{1, "ALPHA"}})},
      {31, ""},
      {34, at({{1, "TEN"}, {40, "NINE"}})},
      {38, at({{1, "EIGHTEEN"}})},
      {40, at({{1, "Wake-up   Stat   Time"}})},
      {41, at({{1, "Monday    : 1:  07:00"}})},
      {42, at({{1, "Tuesday   : 0:"}})},
      {47, at({{1, "Sunday    : 0:"}})},
  };
  for (const auto& [row, text] : want) EXPECT_EQ(p.row(row), text) << "row " << row;
  EXPECT_EQ(p.rows.rbegin()->first, 47);
  // In a row of group places the left one prints first.
  EXPECT_LT(printed().find("TEN"), printed().find("NINE"));
  // The next block starts a new page at row 3, without the title.
  EXPECT_NE(printed().find(" Sunday    : 0:       \f\r\r\n\r\n\r\n Name: ADAMSON"), std::string::npos);
  EXPECT_EQ(pages[1].row(1), "");
  EXPECT_EQ(pages[1].row(3), at({{1, "Name: ADAMSON"}}));
  EXPECT_EQ(pages[2].rows.size(), 0u);
  EXPECT_TRUE(printed().ends_with("\f\r"));
  EXPECT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(name(), "ADAMS");  // the first record in name order
}

// Phones and zip codes print through the pictures they are entered with, by
// the run time's one picture routine: a value the address screen stored
// keeps its fixed characters and prints unchanged; a value another tool
// wrote without them prints as the run time shows it (position by
// position, the picture's characters over the value's).
TEST_F(DetailReport, PhonesAndZipPrintThroughTheirPictures) {
  const struct {
    const char* what;
    const char* phone;
    const char* zip;
    const char* phone_printed;
    const char* zip_printed;
  } cases[] = {
      {"as the address screen stores them", "(217) 555-0101", "62701-1234", "(217) 555-0101",
       "62701-1234"},
      {"a zip of five digits", "(217) 555-0101", "62701-    ", "(217) 555-0101", "62701-    "},
      {"blank", "", "", "(   )    -    ", "     -    "},
      {"written by another tool without the fixed characters", "2175550101", "627011234",
       "(175) 010-    ", "62701-234 "},
  };
  for (const auto& c : cases) {
    printer.bytes.clear();
    set_fields("COX", {{"HOMEPHONE1", Value::text(c.phone)},
                       {"ZIP", Value::text(c.zip)},
                       {"STATE", Value::text("il")}});
    go("COX");
    f.keys.push({kEnter, kEnter});
    confirm();
    ASSERT_TRUE(DETAILREP(ctx)) << c.what;
    EXPECT_NE(printed().find(std::string("\r\n State  : IL  Zip  : ") + c.zip_printed + "\r\n"),
              std::string::npos)
        << c.what;
    EXPECT_NE(printed().find(std::string("\r\n Home phone 1  :    ") + c.phone_printed +
                             "      Home phone 2  :     (   )    -    \r\n"),
              std::string::npos)
        << c.what << ": " << printed().substr(0, 400);
  }
}

TEST_F(DetailReport, RangesOfNames) {
  const struct {
    const char* start;
    const char* end;
    std::vector<std::string> printed;
  } cases[] = {
      {"B", "C", {"BAKER", "CLARK", "COX"}},  // the end compares one character; BOB is deleted
      {"", "A", {"ADAMS", "ADAMSON"}},         // an empty start sets no bound
      {"COX", "", {"COX", "DAVIS"}},
  };
  for (const auto& c : cases) {
    printer.bytes.clear();
    go("CLARK");
    type_limit(c.start);
    type_limit(c.end);
    confirm();
    ASSERT_TRUE(DETAILREP(ctx)) << c.start;
    std::vector<std::string> names;
    for (const test::PrintedPage& p : printed_pages(printed()))
      if (!p.row(3).empty()) names.push_back(rtrim(p.row(3).substr(7)));
    EXPECT_EQ(names, c.printed) << c.start << ".." << c.end;
  }
}

TEST_F(DetailReport, PersonWithoutGroupsGetsNineEmptyRows) {
  go("DAVIS");
  f.keys.push({kEnter, kEnter});
  confirm();
  ASSERT_TRUE(DETAILREP(ctx));
  const test::PrintedPage p = printed_pages(printed())[0];
  EXPECT_EQ(p.row(29), " Groups belonged to:");
  for (int r = 30; r <= 39; ++r) EXPECT_EQ(p.row(r), "") << r;
  EXPECT_EQ(p.row(40), " Wake-up   Stat   Time");
}

TEST_F(DetailReport, NothingInRange) {
  go("CLARK");
  type_limit("X");
  type_limit("Y");
  f.keys.push({kSnapshotKey, kEnter});
  EXPECT_FALSE(DETAILREP(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 10, 1, 33), "The specified data does not exist");
  EXPECT_EQ(text(snapshots[0], 10, 45, 4), " OK ");
  EXPECT_EQ(text(snapshots[0], 3, 1, 16), "Starting Name: X");
  EXPECT_EQ(text(snapshots[0], 4, 1, 16), "Ending Name  : Y");
  EXPECT_TRUE(printed().empty());
  EXPECT_EQ(name(), "ADAMS");
}

TEST_F(DetailReport, DeclinedOrNotReadyPrintsNothing) {
  go("ADAMS");
  f.keys.push({kEnter, kEnter, 'N'});
  EXPECT_FALSE(DETAILREP(ctx));
  EXPECT_EQ(printer.readiness_checks, 0);
  printer.status = 0x10;
  f.keys.push({kEnter, kEnter, kEnter, kEnter});
  EXPECT_FALSE(DETAILREP(ctx));
  EXPECT_EQ(printer.readiness_checks, 1);
  EXPECT_TRUE(printed().empty());
  EXPECT_TRUE(f.rt.is_bound(C_ALT("O")));  // Alt-O stays assigned
}

}  // namespace
}  // namespace zp
