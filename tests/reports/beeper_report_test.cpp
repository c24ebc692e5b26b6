// The beeper number report through the delivered form "zulpage2.FRM": the
// bytes printed, a value longer than its column, the lines echoed on the
// screen, the final form feed; a missing or damaged form in the run-time
// error window; and the report menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "reports/reports.h"
#include "reports/reports_fixture.h"
#include "runtime/xbase/frm_form.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using test::kSnapshotKey;

// The names are entered out of order and the expected print has ADAMS first, so the report has to
// sort. GONE, from make_table's second list, must not appear in it. The form is copied into the
// work directory before the tables are opened.
struct BeeperReport : test::ReportsFixture {
  BeeperReport() {
    make_table({"BAKER", "ADAMS", "GONE"}, {"GONE"});
    set_fields("ADAMS", {{"BEEP_PHONE", Value::text("5551212")}, {"FROM", Value::text("ACME")}});
    set_fields("BAKER", {{"BEEP_PHONE", Value::text("(217) 555-0100 x12")},
                         {"FROM", Value::text("A VERY LONG COMPANY NAME INC")}});
    EXPECT_TRUE(copy_file(std::string(ZUL_STATION_DIR) + "/zulpage2.FRM", dir / "zulpage2.FRM").ok);
    open();
  }
};

// The delivered form with its second column on another expression.
std::string form_naming(const std::string& content) {
  std::string bytes, error;
  EXPECT_TRUE(read_file(std::string(ZUL_STATION_DIR) + "/zulpage2.FRM", bytes).ok);
  ReportForm form;
  EXPECT_TRUE(decode_frm(bytes, form, error)) << error;
  form.columns[1].content = content;
  // The encoded form replaces the bytes read above. Apart from that one expression it is the
  // delivered form, so it still decodes and the failure comes from the name alone.
  EXPECT_TRUE(encode_frm(form, bytes, error)) << error;
  return bytes;
}

// Lines as paper takes them: the first on the line the head stands on.
std::string lines(const std::vector<std::string>& l) {
  std::string out;
  for (const std::string& s : l) out += (out.empty() ? "" : "\r\n") + s;
  return out;
}

TEST_F(BeeperReport, PrintsTheFormAndEchoesIt) {
  f.keys.push(kEnter);  // OK at the printer window
  ASSERT_TRUE(beeper_number_report(ctx));
  // The columns are a margin of 4, then 30, 1, 22 and 1, so the third column starts at 4 + 30 + 1
  // + 22 + 1 = 58. BAKER's company does not fit there: it breaks between words, and NAME INC goes
  // on at column 58 of the next line.
  const std::string head = "    " + pad_right("Name", 30) + " " + pad_right("Pager #", 22) + " From";
  const std::string want = lines({
      "    Page No.     1",
      "    12/22/2026",
      std::string(4 + 27, ' ') + "ZULMARK PAGER NUMBERS",
      "",
      head,
      "",
      "",
      "    " + pad_right("ADAMS", 30) + " " + pad_right("5551212", 22) + " ACME",
      "    " + pad_right("BAKER", 30) + " " + pad_right("(217) 555-0100 x12", 22) + " A VERY LONG COMPANY",
      std::string(4 + 30 + 1 + 22 + 1, ' ') + "NAME INC",
  }) + "\f\r";
  EXPECT_EQ(printed(), want);
  EXPECT_EQ(printer.jobs.size(), 1u);
  const std::string screen = f.dump();
  EXPECT_NE(screen.find("ZULMARK PAGER NUMBERS"), std::string::npos);
  EXPECT_NE(screen.find("    BAKER"), std::string::npos);
  EXPECT_NE(screen.find("NAME INC"), std::string::npos);
}

// A page of the form's 58 lines is 58 lines of paper: "Page No." is the
// first line of every page, the first right where the head stands at the
// top of a page and each later one right after the form feed.
struct BeeperReportPages : test::ReportsFixture {
  BeeperReportPages() {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("NAME" + std::to_string(100 + i));
    make_table(names);
    EXPECT_TRUE(copy_file(std::string(ZUL_STATION_DIR) + "/zulpage2.FRM", dir / "zulpage2.FRM").ok);
    open();
  }
};

TEST_F(BeeperReportPages, EveryPageBeginsWithItsPageNumber) {
  f.keys.push(kEnter);
  ASSERT_TRUE(beeper_number_report(ctx));
  const std::string& bytes = printed();
  const std::string date = "    12/22/2026";
  ASSERT_TRUE(bytes.starts_with("    Page No.     1\r\n" + date + "\r\n")) << bytes.substr(0, 80);
  const std::size_t feed = bytes.find('\f');
  ASSERT_NE(feed, std::string::npos);
  // 58 lines: 57 line ends between the first and the form feed, the last
  // line (NAME150, the 51st record) written before it.
  const std::string page1 = bytes.substr(0, feed);
  EXPECT_EQ(std::count(page1.begin(), page1.end(), '\n'), 57);
  EXPECT_TRUE(page1.ends_with("\r\n    NAME150")) << page1.substr(page1.size() - 40);
  EXPECT_EQ(bytes.substr(feed, 22), "\f\r    Page No.     2\r\n");
  EXPECT_EQ(bytes.substr(feed + 22, date.size()), date);
  EXPECT_EQ(bytes.find("Page No.     3"), std::string::npos);

  // A report that starts where earlier output left the head on its page
  // goes on below it.
  printer.bytes.clear();
  ctx.print.say(2, 0, "EARLIER");
  f.keys.push(kEnter);
  ASSERT_TRUE(beeper_number_report(ctx));
  EXPECT_TRUE(printed().starts_with("\r\n\r\nEARLIER\r\n    Page No.     1\r\n")) << printed().substr(0, 60);
}

TEST_F(BeeperReport, NotReadyPrintsNothing) {
  printer.status = 0x10;
  f.keys.push(kEnter);
  EXPECT_FALSE(beeper_number_report(ctx));
  EXPECT_TRUE(printed().empty());
}

TEST_F(BeeperReport, MissingOrDamagedFormGoesToTheErrorWindow) {
  const struct {
    const char* what;
    std::string bytes;  // empty: the file is removed
    const char* shown;
  } cases[] = {
      {"missing", "", "zulpage2.FRM"},
      {"damaged", std::string(1990, '\0'), "damaged"},
      {"naming no field", form_naming("PHONE"), "PHONE"},
  };
  for (const auto& c : cases) {
    // Each pass starts by removing the form, and the copy at the end of the loop puts it back, so
    // this delete always has a file to find.
    ASSERT_TRUE(delete_file(dir / "zulpage2.FRM").ok) << c.what;
    if (!c.bytes.empty()) {
      ASSERT_TRUE(write_file(dir / "zulpage2.FRM", c.bytes).ok);
    }
    snapshots.clear();
    // Quit leaves LOOPER at 0, so it is set again for each case; otherwise the check below would
    // pass on the value left by the case before.
    ctx.st.LOOPER = 1;
    // Enter is OK at the printer window, the snapshot key records the error window while it waits,
    // and Q picks Quit.
    f.keys.push({kEnter, kSnapshotKey, 'Q'});
    EXPECT_FALSE(beeper_number_report(ctx)) << c.what;
    EXPECT_EQ(ctx.st.LOOPER, 0) << c.what;  // Quit ends the program
    ASSERT_EQ(snapshots.size(), 1u);
    bool shown = false;
    for (int r = 0; r < 25; ++r) shown = shown || snapshots[0].row_text(r).find(c.shown) != std::string::npos;
    EXPECT_TRUE(shown) << c.what << "\n" << f.dump();
    EXPECT_TRUE(printed().empty()) << c.what;
    ASSERT_TRUE(copy_file(std::string(ZUL_STATION_DIR) + "/zulpage2.FRM", dir / "zulpage2.FRM").ok);
  }
  // Retry reads the form again: put back, it prints.
  ASSERT_TRUE(delete_file(dir / "zulpage2.FRM").ok);
  ctx.st.LOOPER = 1;
  f.keys.push(kEnter);
  // Binds the snapshot key anew, so that pressing it while the error window waits puts the form
  // back instead of taking a picture. The Enter after it then chooses Retry, which finds the file.
  f.rt.bind_key(kSnapshotKey, [this](const std::string&, int, const std::string&) {
    copy_file(std::string(ZUL_STATION_DIR) + "/zulpage2.FRM", dir / "zulpage2.FRM");
  });
  f.keys.push({kSnapshotKey, kEnter});
  EXPECT_TRUE(beeper_number_report(ctx));
  // LOOPER still being 1 shows that the window was left through Retry and not through Quit.
  EXPECT_EQ(ctx.st.LOOPER, 1);
  EXPECT_NE(printed().find("ADAMS"), std::string::npos);
}

// The failure at row 24 keeps its reason whole: a device path too long for
// the row is shortened from the left.
TEST_F(BeeperReport, AFailedPrintIsShown) {
  const std::string long_path = "/home/operator/spool/printers/second-floor/north-wing/office/lp.fifo";
  const std::string full = long_path + ": the printer takes no more output";
  const struct {
    const char* what;
    std::string device;
    std::string error;
    std::string shown;
  } cases[] = {
      {"fits", "/dev/usb/lp0", "/dev/usb/lp0: No space left on device",
       "Printing failed: /dev/usb/lp0: No space left on device"},
      {"long path", long_path, full,
       "Printing failed: ..." + full.substr(full.size() - (80 - 20))},
      {"a reason that does not name the path is cut at the row's end", long_path,
       "The printer stopped: " + std::string(70, 'x'),
       ("Printing failed: The printer stopped: " + std::string(70, 'x')).substr(0, 80)},
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(printer.set_destination(port_target(c.device), error)) << c.what;
    printer.write_error = c.error;
    snapshots.clear();
    f.keys.push({kEnter, kSnapshotKey, kEnter});
    EXPECT_FALSE(beeper_number_report(ctx)) << c.what;
    ASSERT_EQ(snapshots.size(), 1u) << c.what;
    EXPECT_EQ(rtrim(text(snapshots[0], 24, 0, 80)), c.shown) << c.what;
    EXPECT_TRUE(printed().empty()) << c.what;
  }
  // The row shows the end of the path and the whole reason.
  EXPECT_EQ(cases[1].shown.size(), 80u);
  EXPECT_TRUE(cases[1].shown.ends_with("/office/lp.fifo: the printer takes no more output"));
}

TEST_F(BeeperReport, ReportMenu) {
  go("BAKER");
  f.keys.push({kSnapshotKey, kEsc});
  EXPECT_TRUE(report_menu(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(ctx.st.HELPME, 7);
  // Each choice begins where the one before it ends: 1 + 15 = 16, and 16 + 22 = 38.
  EXPECT_EQ(text(snapshots[0], 24, 1, 15), " Detail report ");
  EXPECT_EQ(text(snapshots[0], 24, 16, 22), " Beeper number report ");
  EXPECT_EQ(text(snapshots[0], 24, 38, 16), " Mailing Labels ");
  EXPECT_TRUE(printed().empty());
  // The second choice runs the beeper number report.
  f.keys.push({'B', kEnter});
  EXPECT_TRUE(report_menu(ctx));
  EXPECT_NE(printed().find("ZULMARK PAGER NUMBERS"), std::string::npos);
}

}  // namespace
}  // namespace zp
