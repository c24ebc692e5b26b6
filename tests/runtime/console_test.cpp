/*
 * Checks colour attributes, console output and date values against fixed results. The console
 * cases draw on the fake run time and read the cells back, while the colour and date cases call
 * the value code directly and need no screen. The tests share no state.
 */
#include <gtest/gtest.h>

#include "runtime/values/colour.h"
#include "runtime/values/dates.h"
#include "support/fakes.h"

namespace zp {
namespace {

// The attribute is the foreground plus 16 times the background; + adds 8 and * adds 128. W+/B is 7
// + 8 + 16 = 31. An unknown letter counts as 0, so GR+/x is 14.
TEST(ColourAttr, ReadsPairsAsTheScreenRoutinesDo) {
  struct Case {
    const char* text;
    int attr;
  } cases[] = {{"W+/B", 31}, {"w+/b", 31}, {"bg+/b", 27}, {"b/w", 113}, {"W+\\N", 15},
               {"N/BG", 48},  {"R+/R", 76}, {"W*", 135},  {"I", 112},   {"I+", 120},
               {"GR+/x", 14}, {"", 0},      {"U", 1}};
  for (const auto& c : cases) EXPECT_EQ(colour_attr(c.text), c.attr) << c.text;
}

TEST(ColourSet, ListSetsStandardAndEnhancedAndKeepsTheRest) {
  ColourSet cs;
  cs.set("W+/B,B/W");
  EXPECT_EQ(cs.standard, 31);
  EXPECT_EQ(cs.enhanced, 113);
  cs.set("N/BG");
  EXPECT_EQ(cs.standard, 48);
  EXPECT_EQ(cs.enhanced, 113) << "a single pair keeps the enhanced colour";
  // The text has to carry both pairs: with N/BG alone the enhanced colour would stay at 71 from
  // W/R instead of returning to 113.
  const std::string saved = cs.text;
  cs.set("R/N,W/R");
  cs.set(saved);
  EXPECT_EQ(cs.standard, 48);
  EXPECT_EQ(cs.enhanced, 113);
}

TEST(Console, ConsoleOutputScrollsAtTheBottom) {
  test::FakeRuntime f;
  f.console.clear();
  f.console.say(0, 0, "top");
  f.console.set_pos(24, 0);
  f.console.qqout("last");
  // qout starts a new line before it writes, and from row 24 that scrolls the screen up by one.
  f.console.qout("next");
  EXPECT_EQ(f.text(23, 0, 4), "last");
  EXPECT_EQ(f.text(24, 0, 4), "next");
  EXPECT_EQ(f.text(0, 0, 3), "   ") << "row 0 scrolled away";
}

TEST(Console, WritesAreClippedAndFramesOfOneRowAreLines) {
  test::FakeRuntime f;
  f.console.clear();
  f.console.say(24, 78, "abc");
  f.console.say(-1, 0, "never");
  EXPECT_EQ(f.text(24, 78, 2), "ab");
  f.console.frame(3, 5, 3, 9, kFrameDouble);
  EXPECT_EQ(f.text(3, 5, 5), std::string(5, '\xCD'));
  f.console.frame(-2, -2, 30, 90, kFrameSingle);  // wholly clipped edges
  EXPECT_EQ(f.ch(0, 0), ' ');
}

TEST(Dates, JulianDaysAndTexts) {
  EXPECT_EQ(Date::from_ymd(2000, 1, 1).jdn, 2451545);
  EXPECT_EQ(Date::from_ymd(1970, 1, 1).jdn, 2440588);
  int y, m, d;
  Date::from_ymd(1994, 12, 21).to_ymd(y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19941221);
  EXPECT_EQ(date_text(Date::from_ymd(1994, 1, 5)), "01/05/1994");
  bool ok = true;
  EXPECT_TRUE(date_from_text("02/30/2026", true, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(date_from_text("12/21/1994", true), Date::from_ymd(1994, 12, 21));
  EXPECT_EQ(Date::from_ymd(2026, 1, 1).weekday(), 4);
}

}  // namespace
}  // namespace zp
