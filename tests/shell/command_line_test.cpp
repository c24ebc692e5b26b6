/*
 * Checks how up to three optional start words are turned into a StartWord and its dialling data,
 * and how a delay becomes a run of commas. Both functions are called directly, without a station
 * fixture.
 */
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace zp {
namespace {

using W = std::optional<std::string>;

// The typed word must begin with the whole keyword, in either case: "helpme" passes, "HEL" does
// not. OneShot needs three matching words, so "DELAYS" without its equals sign drops the line to
// Normal.
TEST(CommandLine, FirstWordKeywordsMatchByPrefix) {
  struct Case {
    W a, b, c;
    StartWord word;
  } cases[] = {
      {"HELP", {}, {}, StartWord::Help},          {"/h", {}, {}, StartWord::Help},
      {"/?x", {}, {}, StartWord::Help},           {"helpme", {}, {}, StartWord::Help},
      {"/", {}, {}, StartWord::Normal},           {"HEL", {}, {}, StartWord::Normal},
      {"INSTALL2", {}, {}, StartWord::Install},   {"read", {}, {}, StartWord::Read},
      {"Modify", {}, {}, StartWord::Modify},      {"NON-STOP", {}, {}, StartWord::NonStop},
      {"non-stopper", {}, {}, StartWord::NonStop}, {{}, {}, {}, StartWord::Normal},
      {"DIAL=5551234", {}, {}, StartWord::Normal},
      {"DIAL=5551234", "DELAY=4", {}, StartWord::Normal},
      {"dial=5551234", "delay=20", "return=5556789", StartWord::OneShot},
      {"DIAL=1", "DELAYS", "RETURN=1", StartWord::Normal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read_command_line(c.a, c.b, c.c).word, c.word) << c.a.value_or("<none>");
}

// Only the dialled number is put in capitals; blanks and small letters in the other two survive.
TEST(CommandLine, OneShotWordsKeepTheirRestAsTyped) {
  const CommandLine cl = read_command_line("dial=555x", "Delay= 20", "return=12ab ");
  EXPECT_EQ(cl.number, "555X");
  EXPECT_EQ(cl.delay, " 20");
  EXPECT_EQ(cl.return_number, "12ab ");
}

// Up to 18 it is half the delay rounded up, at least one: 17 gives 9. Beyond 18 it is a flat four.
TEST(CommandLine, DelayCommasTable) {
  struct Case {
    double delay;
    int commas;
  } cases[] = {{-5, 1}, {0, 1}, {2, 1}, {2.5, 2}, {4, 2}, {6, 3}, {8, 4}, {10, 5}, {12, 6},
               {14, 7}, {16, 8}, {17, 9}, {18, 9}, {18.01, 4}, {20, 4}, {99, 4}};
  for (const auto& c : cases)
    EXPECT_EQ(one_shot_commas(c.delay), std::string(c.commas, ',')) << c.delay;
}

}  // namespace
}  // namespace zp
