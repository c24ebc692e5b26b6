// The page model: where each byte of a print stream lands on which page.
#include "platform/print/page_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zp {
namespace {

// The pages as text: "|" between pages, each printed row as "row:text".
std::string describe(const std::vector<PrintedPage>& pages) {
  // Rows without text are left out but the others keep their number, so "0:A 2:B" shows that row 1
  // was fed and not printed on. No pages at all give an empty string.
  std::string out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p) out += " | ";
    bool first = true;
    for (int row = 0; row < kPageLines; ++row) {
      const std::string text = pages[p].text(row);
      if (text.empty()) continue;
      out += (first ? "" : " ") + std::to_string(row) + ":" + text;
      first = false;
    }
  }
  return out;
}

std::string lines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\r\n";
  return s;
}

// Row and column move apart from each other: LF changes only the row and CR only the column, so
// "AB\nCD" strikes C at row 1, column 2. In "A\tB\tC" the first tab goes from column 1 to 8 and
// the second from 9 to 16, which leaves seven blanks each time.
TEST(PageModel, BytesLandWhereALinePrinterPutsThem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string pages;
  } cases[] = {
      {"CR LF starts the next line", "AB\r\nCD", "0:AB 1:CD"},
      {"LF alone keeps the column", "AB\nCD", "0:AB 1:  CD"},
      {"form feed starts a new page at row 0", "A\r\n\r\nB\f\rC", "0:A 2:B | 0:C"},
      {"pages without a character are left out", "\f\f\r\n\fA\f\f", "0:A"},
      {"paper fed alone makes no page", lines(70), ""},
      {"a different character replaces the one struck", "AB\rX", "0:XB"},
      {"blanks strike nothing", "AB\r  ", "0:AB"},
      {"line 66 runs over onto a new page", "A" + lines(kPageLines) + "B", "0:A | 0:B"},
      {"a character past column 79 goes on the next line", std::string(81, 'x'),
       "0:" + std::string(80, 'x') + " 1:x"},
      {"backspace goes one column back, not before column 0", "\bAB\bC", "0:AC"},
      {"tab goes on to the next multiple of 8", "A\tB\tC", "0:A       B       C"},
      {"other control bytes are ignored", std::string("A\x1b\x07\x00", 4) + "B", "0:AB"},
      {"255 moves like a blank", "A\xFF" "B", "0:A B"},
      {"CP437 characters are kept as bytes", "\xC9\xCD\xBB", "0:\xC9\xCD\xBB"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(print_pages(c.bytes)), c.pages) << c.what;
}

TEST(PageModel, ACellStruckTwiceWithTheSameCharacterIsBold) {
  // The lone CR takes the head back over the same row. SMITH then strikes columns 0 to 4 twice, X
  // at column 7 only once. On row 1 the second pass repeats A and C but puts X over B.
  const std::vector<PrintedPage> pages = print_pages("SMITH  X\rSMITH\r\n\rABC\rAXC");
  ASSERT_EQ(pages.size(), 1u);
  const PrintedPage& page = pages[0];
  for (int col = 0; col < 5; ++col) EXPECT_TRUE(page.at(0, col).bold) << "column " << col;
  EXPECT_FALSE(page.at(0, 7).bold) << "struck once";
  EXPECT_TRUE(page.at(1, 0).bold);
  EXPECT_EQ(page.at(1, 1).byte, 'X');
  EXPECT_FALSE(page.at(1, 1).bold) << "replaced, not struck twice";
  EXPECT_TRUE(page.at(1, 2).bold);
  EXPECT_EQ(page.at(70, 0).byte, 0) << "outside the page";
}

TEST(PageModel, JobsFedOneAfterTheOtherContinueOnThePageUnderTheHead) {
  std::vector<std::string> seen;
  const auto keep = [&seen](const PrintedPage& p) { seen.push_back(p.text(0) + "/" + p.text(1)); };
  PageModel model;
  model.feed("LABEL\r\n", keep);
  EXPECT_TRUE(seen.empty()) << "the page is still in the printer";
  // The first job left the head at row 1, column 0, so NEXT lands under LABEL. The form feed is
  // what hands the page to the callback.
  model.feed("NEXT\f\r", keep);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "LABEL/NEXT");
  model.feed("\r\n\r\nTOP", keep);
  // With no form feed after TOP, the flush hands over the started page. It does not move the head:
  // two CR LF and three characters leave it at row 2, column 3.
  model.flush(keep);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(model.row(), 2);
  EXPECT_EQ(model.column(), 3);
}

}  // namespace
}  // namespace zp
