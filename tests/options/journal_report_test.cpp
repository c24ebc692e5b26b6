// The journal report on the recording printer: the delivered form's page
// layout with the eject at the end, the date range, failures only (an old
// DIALING row printed as INTERRUPTED), and Esc printing nothing.
#include "options/journal_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "options/journal_fixture.h"
#include "platform/keys.h"
#include "reports/reports_fixture.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;

struct JournalReport : test::JournalFixture {
  JournalReport() {
    EXPECT_TRUE(copy_file(std::string(ZUL_STATION_DIR) + "/" + kJournalForm, dir / kJournalForm).ok);
  }
  // P on the journal screen: the two dates typed (empty: Enter keeps the
  // one shown), the kind chosen by its letter, OK at the printer window.
  void print(const std::string& from, const std::string& to, int kind) {
    f.keys.push('P');
    f.keys.push_text(from);
    f.keys.push(kEnter);
    f.keys.push_text(to);
    f.keys.push({kEnter, kind, kEnter, kEsc});
    journal_screen(ctx);
    EXPECT_TRUE(f.keys.empty()) << f.keys.pending() << " keys left";
  }
  std::vector<test::PrintedPage> pages() const { return test::printed_pages(printer.bytes); }
  // The names printed, page after page.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : pages())
      for (const auto& [r, text] : p.rows)
        if (r >= 7 && text.size() > 40) out.push_back(rtrim(text.substr(31, 18)));
    return out;
  }
};

TEST_F(JournalReport, PagesOfTheDeliveredFormWithAnEjectAtTheEnd) {
  JournalRow first = row("ADAMS", "BUSY", "08:15:00");
  first.kind = "ENTRY";
  first.retry = 2;
  first.beep_phone = "(217) 555-0100";
  add(first);
  for (int i = 2; i <= 60; ++i) add(row(numbered_name(i)));
  print("", "", 'A');
  const auto p = pages();
  ASSERT_EQ(p.size(), 3u) << "two pages and the eject after the last";
  EXPECT_TRUE(p[2].rows.empty());
  EXPECT_EQ(std::count(printer.bytes.begin(), printer.bytes.end(), '\f'), 2);
  EXPECT_EQ(printer.jobs.size(), 1u);
  const std::string head = "  " + pad_right("Date", 10) + " " + pad_right("Time", 8) + " " +
                           pad_right("Kind", 8) + " " + pad_right("Name", 18) + " " +
                           pad_right("Pager #", 14) + " " + pad_right("Result", 11) + " Try";
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(p[n].row(0), "  Page No." + pad_left(std::to_string(n + 1), 6));
    EXPECT_EQ(p[n].row(1), "  12/22/2026");
    EXPECT_EQ(p[n].row(2), std::string(2 + 29, ' ') + "ZULMARK DIAL JOURNAL");
    EXPECT_EQ(p[n].row(4), head);
    EXPECT_EQ(p[n].row(5), "");
  }
  EXPECT_EQ(p[0].row(7), "  12/22/2026 08:15:00 ENTRY    ADAMS              (217) 555-0100 BUSY          2");
  EXPECT_EQ(p[0].row(57), "  12/22/2026 09:00:00 PAGE     R51                555-0101       SENT          0");
  EXPECT_FALSE(p[0].rows.count(58)) << "58 lines a page";
  EXPECT_EQ(names().size(), 60u);
  EXPECT_EQ(names().back(), "R60");
}

TEST_F(JournalReport, TheDateRangeAndFailuresOnly) {
  add(row("OCT31", "BUSY", "09:00:00", Date::from_ymd(2026, 10, 31)));
  add(row("NOV01", "SENT", "09:00:00", Date::from_ymd(2026, 11, 1)));
  add(row("NOV22", "NO ANSWER", "09:00:00", Date::from_ymd(2026, 11, 22)));
  add(row("DEC10", "DIALING", "09:00:00", Date::from_ymd(2026, 12, 10)));
  add(row("TODAY", "OK"));
  print("", "", 'A');  // 30 days ago to today
  EXPECT_EQ(names(), (std::vector<std::string>{"NOV22", "DEC10", "TODAY"}));
  printer.bytes.clear();
  print("11012026", "12102026", 'A');
  EXPECT_EQ(names(), (std::vector<std::string>{"NOV01", "NOV22", "DEC10"}));
  printer.bytes.clear();
  print("10012026", "", 'F');
  EXPECT_EQ(names(), (std::vector<std::string>{"OCT31", "NOV22", "DEC10"}));
  const std::string& bytes = printer.bytes;
  EXPECT_NE(bytes.find("DEC10              555-0101       INTERRUPTED"), std::string::npos);
}

TEST_F(JournalReport, EscAtTheDatesPrintsNothing) {
  add_numbered(3);
  f.rt.set.escape = true;
  f.keys.push({'P', kEsc, kEsc});
  journal_screen(ctx);
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(printer.bytes, "");
}

}  // namespace
}  // namespace zp
