// The print position: the bytes each positioned print sends, from a fresh
// head, and the row and column it leaves.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/print_head.h"
#include "support/fake_printer.h"

namespace zp {
namespace {

// Every case starts from a fresh printer and head, so neither bytes nor position carry over from
// the one before. The expected bytes follow the cheapest move the head can make: blanks to the
// right, a CR to go left or strike over, CR LF pairs downwards, and a form feed with a CR to go
// up. For "AB" at row 0, column 3, that is three blanks and two characters, which leaves column 5.
TEST(PrintHead, PositionRules) {
  struct Case {
    const char* what;
    std::function<void(PrintHead&)> print;
    std::string bytes;
    int row, col;
  };
  const Case cases[] = {
      {"at the start: blanks then text", [](PrintHead& p) { p.say(0, 3, "AB"); }, "   AB", 0, 5},
      {"rows below: CR LF each", [](PrintHead& p) { p.say(2, 1, "X"); }, "\r\n\r\n X", 2, 2},
      {"same row, further right", [](PrintHead& p) { p.say(0, 0, "AB"); p.say(0, 4, "C"); },
       "AB  C", 0, 5},
      {"same row and column: struck again after a CR",
       [](PrintHead& p) { p.say(1, 0, "NAME"); p.say(1, 0, "NAME"); }, "\r\nNAME\rNAME", 1, 4},
      {"same row, left of the head", [](PrintHead& p) { p.say(0, 5, "A"); p.say(0, 2, "B"); },
       "     A\r  B", 0, 3},
      {"a row above: form feed, CR, then down", [](PrintHead& p) { p.say(5, 0, "A"); p.say(3, 1, "B"); },
       "\r\n\r\n\r\n\r\n\r\nA\f\r\r\n\r\n\r\n B", 3, 2},
      {"empty text at the current place sends nothing", [](PrintHead& p) { p.say(0, 0, ""); }, "", 0, 0},
      {"eject", [](PrintHead& p) { p.say(2, 2, "A"); p.eject(); }, "\r\n\r\n  A\f\r", 0, 0},
      {"console line", [](PrintHead& p) { p.qout("L1"); p.qout("L2"); }, "\r\nL1\r\nL2", 2, 2},
      {"feeds", [](PrintHead& p) { p.say(0, 4, "A"); p.feed(3); }, "    A\r\n\r\n\r\n", 3, 0},
      {"no feed", [](PrintHead& p) { p.feed(0); }, "", 0, 0},
  };
  for (const Case& c : cases) {
    test::FakePrinter printer;
    PrintHead head(printer);
    c.print(head);
    EXPECT_EQ(printer.bytes, c.bytes) << c.what;
    EXPECT_EQ(head.row(), c.row) << c.what;
    EXPECT_EQ(head.col(), c.col) << c.what;
  }
}

TEST(PrintHead, PositionIsKeptAcrossJobsAndAFailureIsKept) {
  test::FakePrinter printer;
  PrintHead head(printer);
  head.say(3, 2, "A");
  std::string error;
  EXPECT_TRUE(head.end_job(error));
  EXPECT_EQ(printer.jobs, std::vector<std::string>{"\r\n\r\n\r\n  A"});
  head.say(4, 0, "B");  // the next job goes on from row 3, column 3
  EXPECT_EQ(printer.job, "\r\nB");

  // The error is set for a single print and cleared before the next. "D" would therefore reach the
  // printer if the head tried again, and the kept "no paper" shows that the first failure holds
  // for the rest of the job.
  printer.write_error = "no paper";
  head.say(5, 0, "C");
  printer.write_error.clear();
  head.say(6, 0, "D");  // dropped: the job failed already
  EXPECT_EQ(head.failure(), "no paper");
  // Ending the failed job hands over its reason and clears it, so the next job starts without a
  // failure.
  EXPECT_FALSE(head.end_job(error));
  EXPECT_EQ(error, "no paper");
  EXPECT_TRUE(head.failure().empty());
}

}  // namespace
}  // namespace zp
