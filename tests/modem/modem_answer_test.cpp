/*
 * Feeds raw serial reads to ModemAnswer and checks the two things it makes of them, a result word
 * and a short printable text. The reads of one call are split at the hang-up command: those before
 * it supply the code and the text, while those after it show only that a modem is there. The table
 * runs whole calls through take, hang_up_follows and take again. The last test looks between the
 * reads, to fix the moment at which a final code becomes known.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modem/modem_answer.h"

namespace zp {
namespace {

struct AnswerCase {
  const char* what;
  std::vector<std::string> before_hang_up;  // the reads of the call, in order
  std::vector<std::string> after_hang_up;   // the reads after the hang-up command
  const char* result;
  // A CR shows as "|", an LF and other control bytes show nothing, and the text stops at 40
  // characters.
  const char* text;
};

// The echo's two CRs give "||" and the CR before an answer gives a third bar, hence "#|||BUSY|" in
// the first case.
const std::string kEcho = "ATDT5551234,,,,,,999*9999#\r\r";

TEST(ModemAnswer, ResultAndTextOverByteStreams) {
  const std::vector<AnswerCase> cases = {
      {"verbose, echo on", {kEcho + "\r\nBUSY\r\n"}, {"ATH0\r\r\nOK\r\n"}, "BUSY",
       "ATDT5551234,,,,,,999*9999#|||BUSY|"},
      {"verbose, echo off", {"\r\nNO CARRIER\r\n"}, {}, "NO CARRIER", "|NO CARRIER|"},
      {"numeric, echo on", {kEcho + "7\r"}, {"0\r"}, "BUSY", "ATDT5551234,,,,,,999*9999#||7|"},
      {"numeric, echo off", {"6\r"}, {}, "NO DIALTONE", "6|"},
      {"numeric, unlisted number is a connect", {"10\r"}, {}, "CONNECT", "10|"},
      {"numeric delayed", {"24\r"}, {}, "DELAYED", "24|"},
      {"numeric blacklisted", {"32\r"}, {}, "BLACKLISTED", "32|"},
      {"three digits are no code", {"123\r"}, {}, "DIALED", "123|"},
      {"lone CR ends lines", {"\rNO ANSWER\r"}, {}, "NO ANSWER", "|NO ANSWER|"},
      {"lone LF ends lines and shows nothing", {"\nERROR\n"}, {}, "ERROR", "ERROR"},
      {"no dial tone with a blank", {"\r\nNO DIAL TONE\r\n"}, {}, "NO DIALTONE", "|NO DIAL TONE|"},
      {"no dialtone", {"\r\nNO DIALTONE\r\n"}, {}, "NO DIALTONE", "|NO DIALTONE|"},
      {"connect with a speed", {"\r\nCONNECT 1200\r\n"}, {}, "CONNECT", "|CONNECT 1200|"},
      {"lower case, blanks around", {"\r\n  busy \r\n"}, {}, "BUSY", "|  busy |"},
      {"ring before busy", {"\r\nRING\r\n\r\nBUSY\r\n"}, {}, "BUSY", "|RING||BUSY|"},
      {"numeric ring before busy", {"2\r7\r"}, {}, "BUSY", "2|7|"},
      {"intermediates skipped",
       {"\r\nCARRIER 2400\r\n\r\nPROTOCOL: LAPM\r\n\r\nCOMPRESSION: V.42BIS\r\n\r\nOK\r\n"},
       {}, "OK", "|CARRIER 2400||PROTOCOL: LAPM||COMPRESSI"},
      {"echo of the one-shot command", {"ECHO ATDT555#,H0\r\r\nOK\r\n"}, {}, "OK",
       "ECHO ATDT555#,H0||OK|"},
      {"echo in lower case", {"atdt555#\r"}, {}, "DIALED", "atdt555#|"},
      {"nothing at all", {}, {}, "NO MODEM", ""},
      {"only the hang-up's OK", {}, {"\r\nOK\r\n"}, "DIALED", ""},
      {"only the echo", {kEcho}, {}, "DIALED", "ATDT5551234,,,,,,999*9999#||"},
      {"a code after the hang-up is ignored", {kEcho}, {"\r\nNO CARRIER\r\n"}, "DIALED",
       "ATDT5551234,,,,,,999*9999#||"},
      {"the first final code counts", {"\r\nBUSY\r\n\r\nOK\r\n"}, {}, "BUSY", "|BUSY||OK|"},
      {"a code split across two reads", {"\r\nBU", "SY\r\n"}, {}, "BUSY", "|BUSY|"},
      {"CR LF split across two reads", {"\r\nOK\r", "\n"}, {}, "OK", "|OK|"},
      {"an unended code before the hang-up", {"\r\nBUSY"}, {"ATH0\r"}, "BUSY", "|BUSY"},
      {"other control bytes dropped", {"\r\nB\x07U\x1bSY\r\n"}, {}, "BUSY", "|BUSY|"},
      {"text cut at 40", {std::string(50, 'x') + "\r\nBUSY\r\n"}, {}, "BUSY",
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  for (const AnswerCase& c : cases) {
    ModemAnswer answer;
    for (const std::string& bytes : c.before_hang_up) answer.take(bytes);
    // This call ends a line still open. In the case of the unended code, "BUSY" would otherwise
    // run on into the "ATH0" that follows and name no code.
    answer.hang_up_follows();
    for (const std::string& bytes : c.after_hang_up) answer.take(bytes);
    EXPECT_EQ(answer.result(), c.result) << c.what;
    EXPECT_EQ(answer.text(), c.text) << c.what;
  }
}

TEST(ModemAnswer, FinalCodeIsKnownAsSoonAsItsLineEnds) {
  ModemAnswer answer;
  answer.take("\r\nBUS");
  EXPECT_FALSE(answer.final_code());
  answer.take("Y");
  EXPECT_FALSE(answer.final_code()) << "a line is judged when it ends";
  // The CR alone ends the line; the code is there before the LF arrives.
  answer.take("\r");
  ASSERT_TRUE(answer.final_code());
  EXPECT_EQ(*answer.final_code(), "BUSY");
}

}  // namespace
}  // namespace zp
