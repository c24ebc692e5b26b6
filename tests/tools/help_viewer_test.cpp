/*
 * Checks how help text is cut into pages, how a numbered topic is found in the help file, and how
 * the viewer shows both. The first tests call the paging and search functions on strings in
 * memory; the later ones write HM.DAT into the station's directory, put the topic number in the
 * context's HELPME field and run the viewer. The keys must be queued before the viewer is called,
 * one for each wait expected, and an empty queue afterwards shows that it waited at least that
 * often. The station keeps every screen shown, so text that was later replaced can still be looked
 * up.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/keys.h"
#include "support/station_fixture.h"
#include "tools/help_file.h"
#include "tools/help_viewer.h"
#include "ui/ui_fixture.h"

namespace zp {
namespace {

constexpr const char* kPrompt = "press any key to continue......press ESC key to QUIT";
constexpr const char* kClosing = "End of Help - Press any key to return to program";
// Its length equals the block size of the search, so a marker counts only when it fills one block
// exactly.
const std::string kMarker = "]]]]]]]";

// "Line NN\r\n" for every number of the range.
std::string lines(int from, int to) {
  // Each line is 9 bytes long for numbers up to 99; the page lengths expected below rest on that.
  std::string s;
  char buf[16];
  for (int n = from; n <= to; ++n) {
    std::snprintf(buf, sizeof buf, "Line %02d\r\n", n);
    s += buf;
  }
  return s;
}

// The text padded with dots to `offset`, followed by a marker there.
std::string marker_at(std::string text, std::size_t offset) {
  // The text must be shorter than the offset, since resize would otherwise cut it instead of
  // padding it.
  text.resize(offset, '.');
  return text + kMarker;
}

// The first shown screen with the page prompt on row 24.
std::size_t first_prompt_frame(const test::StationFixture& s) {
  // The search backwards from position 0 can match only at the start of the row, so the prompt
  // must stand in column 0.
  for (std::size_t i = 0; i < s.frames().size(); ++i)
    if (s.frame_row(i, 24).rfind(kPrompt, 0) == 0) return i;
  // The failure does not stop the test; frame 0 is returned so that the caller can go on.
  ADD_FAILURE() << "no page was shown";
  return 0;
}

// The text without its last byte (a page ends after the carriage return
// and leaves the line feed to the next one).
std::string cut_last(const std::string& s) { return s.substr(0, s.size() - 1); }

TEST(HelpPages, EndAfterTwentyLinesAtTheBracketOrAtTheEndOfTheFile) {
  const std::string wide(100, 'w');
  std::string empty_lines;
  for (int i = 0; i < 30; ++i) empty_lines += "\r\n";
  struct Case {
    const char* what;
    std::string data;
    std::string page;
    PageEnd end;
  } cases[] = {
      {"a page of up to 78 characters ends after its 21st carriage return", empty_lines,
       cut_last(empty_lines.substr(0, 42)), PageEnd::Lines},
      {"the page's 79th character counts one more line", lines(1, 30), cut_last(lines(1, 20)),
       PageEnd::Lines},
      {"the 79th character counts once, not once per long line",
       wide + "\r\n" + wide + "\r\n" + lines(3, 30),
       wide + "\r\n" + wide + "\r\n" + cut_last(lines(3, 20)), PageEnd::Lines},
      {"the bracket ends the page and belongs to it", "ab\r\n[cd", "ab\r\n[", PageEnd::Bracket},
      {"the end of the file", "ab\r\ncd", "ab\r\ncd", PageEnd::EndOfFile},
      {"a full page that is the rest of the file", cut_last(lines(1, 20)),
       cut_last(lines(1, 20)), PageEnd::EndOfFile},
  };
  for (const auto& c : cases) {
    std::size_t pos = 0;
    const HelpPage page = next_help_page(c.data, pos);
    EXPECT_EQ(page.text, c.page) << c.what;
    EXPECT_EQ(page.end, c.end) << c.what;
    // The position moves past exactly the bytes of the page, so the next page begins with the line
    // feed that was left over.
    EXPECT_EQ(pos, c.page.size()) << c.what;
  }
}

// The blocks start at 0, 7, 14 and so on. The markers at 0, 7 and 21 fill a block each; the one at
// 31 is split between the blocks at 28 and 35 and is passed over. The result is the offset just
// after the marker sought: 14 for topic 2 and 28 for topic 3.
TEST(HelpPages, MarkersCountOnlyInSevenByteBlocks) {
  // Fourteen brackets are two markers; a marker off the block grid is text.
  const std::string data =
      std::string(14, ']') + "one...." + kMarker + "..x" + kMarker + "two";
  std::vector<int> seen;
  EXPECT_EQ(find_help_topic(data, 2, [&](int n) { seen.push_back(n); }), 14u);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(find_help_topic(data, 3), 28u);
  seen.clear();
  // There are only three markers, so topic 4 gives no offset, though the callback was still told
  // of each marker on the way.
  EXPECT_FALSE(find_help_topic(data, 4, [&](int n) { seen.push_back(n); }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(HelpViewer, TopicZeroShowsNothing) {
  test::StationFixture s{test::kRecordingStation};
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  s.dir.write("HM.DAT", kMarker + "text[");
  s.ctx.st.HELPME = 0;
  // Switched off first, because the viewer is expected to leave confirm on even when it returns at
  // once.
  s.rt().set.confirm = false;
  EXPECT_FALSE(HELPME(s.ctx));
  EXPECT_TRUE(s.rt().set.confirm);
  EXPECT_TRUE(s.frames().empty());
  EXPECT_EQ(s.rt().con.cells(), before);
}

TEST(HelpViewer, MissingFileIsReportedAndTheScreenRestored) {
  test::StationFixture s{test::kRecordingStation};
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  s.ctx.st.HELPME = 3;
  // The single key answers the error message; there is no page or closing message to wait for.
  s.keys().push('x');
  EXPECT_FALSE(HELPME(s.ctx));
  EXPECT_TRUE(s.shown_at(1, 0, "Error, can not locate file HM.DAT"));
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(s.rt().con.cells(), before);
}

TEST(HelpViewer, FindsAMarkerOnlyAtAMultipleOfSeven) {
  // 700 is 100 blocks of 7, so the second marker fills a block. At 701 its first six brackets end
  // one block and the seventh starts the next, so the search runs to the end with its count at 1.
  for (const std::size_t offset : {700u, 701u}) {
    SCOPED_TRACE(offset);
    const bool found = offset % 7 == 0;
    test::StationFixture s{test::kRecordingStation};
    s.dir.write("HM.DAT", marker_at(kMarker + "Topic one\r\n[", offset) + "SECOND TOPIC\r\n[");
    s.ctx.st.HELPME = 2;
    if (found) s.keys().push({'x', 'x'});  // the page, then the closing message
    else s.keys().push('x');               // the closing message only

    EXPECT_EQ(HELPME(s.ctx), found);
    EXPECT_TRUE(s.keys().empty());
    EXPECT_TRUE(s.shown_at(1, 1, "Reading Help File"));
    EXPECT_TRUE(s.shown_at(2, 1, "Destination:  2"));
    EXPECT_TRUE(s.shown_at(3, 1, found ? "Currently  :  2" : "Currently  :  1"));
    EXPECT_EQ(s.shown("SECOND TOPIC"), found);
    // The first topic is passed over in the search and must not reach the screen in either case.
    EXPECT_FALSE(s.shown("Topic one"));
    EXPECT_TRUE(s.shown_at(24, 0, kClosing));
  }
}

TEST(HelpViewer, ATopicEndingWithABracketTakesOneKeyPerPage) {
  test::StationFixture s{test::kRecordingStation};
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  s.dir.write("HM.DAT", kMarker + "Alpha\r\nBeta\r\n[Gamma\r\n");
  s.ctx.st.HELPME = 1;
  s.keys().push({'x', 'x'});  // the page, then the closing message

  EXPECT_TRUE(HELPME(s.ctx));
  EXPECT_TRUE(s.keys().empty());
  const std::size_t page = first_prompt_frame(s);
  EXPECT_EQ(s.frame_row(page, 4).substr(0, 5), "Alpha");  // from a new line below the heading
  EXPECT_EQ(s.frame_row(page, 5).substr(0, 5), "Beta ");
  EXPECT_FALSE(s.shown("Gamma"));
  // This notice belongs to reading on after a page that ended by its line count; a page ended by
  // the bracket is the topic's last.
  EXPECT_FALSE(s.shown("reading file...."));
  EXPECT_TRUE(s.shown_at(24, 0, kClosing));
  EXPECT_EQ(s.rt().con.cells(), before);
}

TEST(HelpViewer, PagesBreakAfterTwentyLines) {
  test::StationFixture s{test::kRecordingStation};
  s.dir.write("HM.DAT", kMarker + lines(1, 30));
  s.ctx.st.HELPME = 1;
  s.keys().push({'x', 'x', 'x'});  // two pages and the closing message

  EXPECT_TRUE(HELPME(s.ctx));
  EXPECT_TRUE(s.keys().empty());
  const std::size_t first = first_prompt_frame(s);
  EXPECT_EQ(s.frame_row(first, 23).substr(0, 7), "Line 20");
  for (int row = 0; row < kRows; ++row)
    EXPECT_EQ(s.frame_row(first, row).find("Line 21"), std::string::npos) << row;
  EXPECT_TRUE(s.shown("Line 30"));
  EXPECT_TRUE(s.shown_at(24, 0, "reading file...."));
  EXPECT_TRUE(s.shown_at(24, 0, kClosing));
}

TEST(HelpViewer, EscAfterAPageEndsTheTopic) {
  test::StationFixture s{test::kRecordingStation};
  s.dir.write("HM.DAT", kMarker + lines(1, 60));
  s.ctx.st.HELPME = 1;
  // Esc ends the paging but not the viewer: the closing message still waits for a key, which the
  // second one answers.
  s.keys().push({key::kEsc, 'x'});

  EXPECT_TRUE(HELPME(s.ctx));
  EXPECT_TRUE(s.keys().empty());
  EXPECT_TRUE(s.shown("Line 20"));
  EXPECT_FALSE(s.shown("Line 21"));
  EXPECT_TRUE(s.shown_at(24, 0, "reading file...."));
  EXPECT_TRUE(s.shown_at(24, 0, kClosing));
}

TEST(HelpFile, ReadsTheDocumentationAndRestoresTheScreen) {
  test::StationFixture s{test::kRecordingStation};
  test::fill_pattern(s.rt().con.cells());
  const Cells before = s.rt().con.cells();
  s.dir.write("DEVE21.TXT", "Documentation first line\r\n");
  s.dir.write("MEMORY.TXT", "memory\r\n");
  s.keys().push({key::kEsc, key::kEsc});  // no choice: the documentation; leave the editor

  EXPECT_TRUE(HELPFILE(s.ctx, "MAINMENU", 12, "IX2"));
  EXPECT_TRUE(s.shown_at(1, 1, "Reading: DEVE21.TXT"));
  EXPECT_TRUE(s.shown_at(3, 1, "Documentation first line"));
  EXPECT_EQ(s.rt().con.cells(), before);
}

}  // namespace
}  // namespace zp
