// Mailing labels and their alignment on the fake printer, byte for byte:
// Draft and Dark labels, an empty address, three copies, zero copies, the
// test label, the feeds and tone of the alignment entries, and the screens.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "reports/reports.h"
#include "reports/reports_fixture.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using key::kRight;
using test::kSnapshotKey;

const std::string kX33(33, 'X');
// Two empty rows, then five rows of X's with no line end after the last. From row 0 the head
// therefore stops on row 6, still behind the X's.
const std::string kTestLabel = "\r\n\r\n" + kX33 + "\r\n" + kX33 + "\r\n" + kX33 + "\r\n" + kX33 +
                               "\r\n" + kX33;

struct Labels : test::ReportsFixture {
  // ADAMSON has no address and no ZIP, which gives the empty middle line and the blank at the end
  // of "DOVER, DE ".
  Labels() {
    make_table({"BAKER", "ADAMSON", "ADAMS"});
    set_fields("ADAMS", {{"ADDRESS", Value::text("1 MAIN ST")},
                         {"CITY", Value::text("SPRINGFIELD")},
                         {"STATE", Value::text("IL")},
                         {"ZIP", Value::text("62701")}});
    set_fields("ADAMSON", {{"CITY", Value::text("DOVER")}, {"STATE", Value::text("DE")}});
    open();
    // Both limits of the range are offered from the current record, so the tests rely on standing
    // at ADAMS. The end limit compares only its own length, which is why ADAMS also takes in
    // ADAMSON.
    go("ADAMS");
  }
  // Range as it stands (ADAMS .. ADAMS: ADAMS and ADAMSON), OK at the
  // printer window, no alignment, the style, Continue? Yes, the copies.
  void run_labels(std::initializer_list<int> style, const std::string& copies) {
    f.keys.push({kEnter, kEnter, kEnter, 'N'});
    f.keys.push(style);
    f.keys.push(kEnter);
    f.keys.push_text(copies);
    f.keys.push(kEnter);
  }
};

// One label as bytes, always six line feeds: two on top, one before each of the three lines, and
// one at the end. Starting at row 0, the name is on row 3, the city on row 5, and the head stops
// at row 6, column 0, where the next label begins.
std::string label(const std::string& name, const std::string& address, const std::string& city,
                  bool dark) {
  // Dark sends a CR and the same text again, without a line feed, so the second pass falls on the
  // first. An empty line only feeds, since there is nothing to strike.
  auto line = [dark](const std::string& t) { return "\r\n" + t + (dark && !t.empty() ? "\r" + t : ""); };
  return "\r\n\r\n" + line(name) + line(address) + line(city) + "\r\n";
}

TEST_F(Labels, DraftDarkAndCopies) {
  const std::string adams_draft = label("ADAMS", "1 MAIN ST", "SPRINGFIELD, IL 62701", false);
  const std::string adamson_draft = label("ADAMSON", "", "DOVER, DE ", false);
  const struct {
    const char* what;
    std::initializer_list<int> style;
    std::string copies;
    // The expected PRNQUALITY: 1 for Draft, 2 for Dark, and 0 after Esc. The value 0 still prints
    // in two passes, so only 1 means a single pass.
    int quality;
    std::string bytes;
  } cases[] = {
      {"draft", {kEnter}, "1", 1, adams_draft + adamson_draft},
      {"dark", {kRight, kEnter}, "1", 2,
       label("ADAMS", "1 MAIN ST", "SPRINGFIELD, IL 62701", true) + label("ADAMSON", "", "DOVER, DE ", true)},
      {"Esc at the style prints dark", {kEsc}, "1", 0,
       label("ADAMS", "1 MAIN ST", "SPRINGFIELD, IL 62701", true) + label("ADAMSON", "", "DOVER, DE ", true)},
      {"three copies", {kEnter}, "3", 1,
       adams_draft + adams_draft + adams_draft + adamson_draft + adamson_draft + adamson_draft},
      {"no copies", {kEnter}, "0", 1, ""},
  };
  for (const auto& c : cases) {
    printer.bytes.clear();
    // Three copies come out person by person, all of ADAMS before the first ADAMSON. With no
    // copies nothing is sent, yet the run still counts as a success.
    run_labels(c.style, c.copies);
    EXPECT_TRUE(LABELS(ctx, 2)) << c.what;
    EXPECT_EQ(ctx.st.PRNQUALITY, c.quality) << c.what;
    EXPECT_EQ(printer.bytes, c.bytes) << c.what;
    // The next case takes its limits from this record, so a run that ended elsewhere would change
    // the range of all cases after it.
    EXPECT_EQ(name(), "ADAMS") << c.what;
    EXPECT_EQ(ctx.print.col(), 0) << c.what;  // no eject: the next label starts here
  }
}

TEST_F(Labels, DarkStrikesTextLinesTwiceAndEmptyLinesOnce) {
  run_labels({kRight, kEnter}, "1");
  ASSERT_TRUE(LABELS(ctx, 2));
  const auto pages = test::printed_pages(printer.bytes);
  // One page means that no form feed was sent between the labels or after them.
  ASSERT_EQ(pages.size(), 1u);
  const test::PrintedPage& p = pages[0];
  EXPECT_EQ(p.row(3), "ADAMS");
  EXPECT_EQ(p.strikes.at({3, 0}), 2);
  EXPECT_EQ(p.row(5), "SPRINGFIELD, IL 62701");
  EXPECT_EQ(p.row(9), "ADAMSON");  // the next label, six lines on
  EXPECT_EQ(p.row(10), "");
  EXPECT_EQ(p.row(11), "DOVER, DE");
  // Two labels of six lines each.
  EXPECT_EQ(ctx.print.row(), 12);
}

TEST_F(Labels, ScreensAndTheCopiesField) {
  // The first picture is taken at the starting name. Then come both limits, OK at the printer
  // window, No to the alignment, Draft, and Yes to go on, so the second picture shows the copies
  // field with its preset 1.
  f.keys.push({kSnapshotKey, kEnter, kEnter, kEnter, 'N', kEnter, kEnter});
  f.keys.push({kSnapshotKey, kEnter});
  ASSERT_TRUE(LABELS(ctx, 2));
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 2, 28, 14), "MAILING LABELS");
  EXPECT_EQ(text(snapshots[0], 1, 0, 1), "\xDA");
  EXPECT_EQ(text(snapshots[0], 3, 78, 1), "\xD9");
  EXPECT_EQ(text(snapshots[0], 5, 1, 27), "Begin with Last Name: ADAMS");
  EXPECT_EQ(text(snapshots[0], 6, 1, 27), "End with Last Name  : ADAMS");
  EXPECT_EQ(text(snapshots[1], 20, 1, 21), "How many copies?    1");
  EXPECT_EQ(ctx.st.HELPME, 0);
  for (int r = 16; r < 25; ++r) EXPECT_EQ(rtrim(row(r)), "") << r;
}

TEST_F(Labels, NotReadyOrDeclined) {
  printer.status = 0xB0;
  // Only three keys are needed: a printer that is not ready ends the run at its window, before the
  // alignment question.
  f.keys.push({kEnter, kEnter, kEnter});
  EXPECT_FALSE(LABELS(ctx, 2));
  printer.status = kPrinterReady;
  // The last N declines at Continue?, after the alignment and style questions have been answered.
  f.keys.push({kEnter, kEnter, kEnter, 'N', kEnter, 'N'});
  EXPECT_FALSE(LABELS(ctx, 2));
  EXPECT_TRUE(printer.bytes.empty());
}

// An entry from 1 to 6 feeds 6 minus the entry: 1 gives five line feeds, 6 gives none, and both
// sound the tone. 0 leaves the question without feed or tone.
TEST_F(Labels, AlignmentEntries) {
  const struct {
    const char* entry;
    std::string feed;
    bool tone;
  } cases[] = {
      {"0", "", false},
      {"1", "\r\n\r\n\r\n\r\n\r\n", true},
      {"6", "", true},
  };
  for (const auto& c : cases) {
    printer.bytes.clear();
    f.speaker.tones.clear();
    // The print position outlives a job, so without the eject the second case would start where
    // the first one stopped. Ending the job here keeps the form feed out of the job compared
    // below.
    ctx.print.eject();  // a fresh page, in a job of its own
    std::string ended;
    ctx.print.end_job(ended);
    printer.bytes.clear();
    // Yes, the rows off, then No, then Draft.
    f.keys.push({kEnter, kSnapshotKey});
    f.keys.push_text(c.entry);
    f.keys.push({kEnter, kSnapshotKey, 'N', kEnter});
    snapshots.clear();
    EXPECT_EQ(ZULALIGNLA(ctx, 2), 0);
    EXPECT_EQ(printer.bytes, kTestLabel + c.feed) << c.entry;
    ASSERT_EQ(f.speaker.tones.size(), c.tone ? 1u : 0u) << c.entry;
    if (c.tone) {
      EXPECT_EQ(f.speaker.tones[0].hz, 600);
    }
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(text(snapshots[0], 13, 7, 47), "How many rows is the label off by? (0 to exit):");
    EXPECT_EQ(text(snapshots[0], 13, 60, 1), "0");
    EXPECT_EQ(rtrim(text(snapshots[0], 24, 0, 80)),
              "Count rows of X's on upper label, subtract it from 6, enter that number");
    // The question comes back after every entry, the highlight on Yes.
    EXPECT_EQ(text(snapshots[1], 9, 7, 35), "Would you like to align the labels?");
    EXPECT_EQ(text(snapshots[1], 9, 44, 5), " Yes ");
    // The test label and its feed are already a finished job of their own when the function
    // returns.
    EXPECT_EQ(printer.jobs.back(), kTestLabel + c.feed);
    EXPECT_EQ(ctx.st.PRNQUALITY, 1);
  }
}

TEST_F(Labels, AlignmentStyleMessages) {
  f.keys.push({'N', kSnapshotKey, kRight, kSnapshotKey, kEnter});
  // Pushed keys are only read once the function runs, so this is the screen before any question is
  // drawn.
  const std::string before = f.dump();
  EXPECT_EQ(ZULALIGNLA(ctx, 2), 0);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(text(snapshots[0], 11, 7, 13), "Print Style?:");
  EXPECT_EQ(text(snapshots[0], 11, 30, 7), " Draft ");
  EXPECT_EQ(text(snapshots[0], 11, 37, 6), " Dark ");
  EXPECT_EQ(rtrim(text(snapshots[0], 24, 0, 80)), "One pass per line when printing");
  EXPECT_EQ(rtrim(text(snapshots[1], 24, 0, 80)), "Two passes per line when printing");
  EXPECT_EQ(ctx.st.PRNQUALITY, 2);
  EXPECT_EQ(f.dump(), before);  // the screen comes back
  EXPECT_TRUE(printer.bytes.empty());
}

}  // namespace
}  // namespace zp
