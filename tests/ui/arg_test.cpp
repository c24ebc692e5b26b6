/*
 * Feeds single values to the argument helpers and checks which count as not passed, and which
 * integer or colour attribute the others yield.
 */
#include <gtest/gtest.h>

#include "ui/arg.h"

namespace zp {
namespace {

// An argument that was not passed is missing, but one passed as an undefined Value is not, so
// Arg() and Arg(Value()) must stay distinct.
TEST(MissingParameter, EmptyValuesAreMissingAndLogicalsNever) {
  struct Case {
    const char* what;
    Arg arg;
    bool missing;
  } cases[] = {
      {"not passed", Arg(), true},
      {"zero", Arg(0), true},
      {"zero point zero", Arg(0.0), true},
      {"number", Arg(3), false},
      {"negative", Arg(-1), false},
      {"empty text", Arg(""), true},
      {"blank text", Arg("   "), true},
      {"text", Arg(" x"), false},
      {"empty date", Arg(Date{}), true},
      {"date", Arg(Date::from_ymd(2026, 1, 5)), false},
      {"false", Arg(false), false},
      {"true", Arg(true), false},
      {"undefined value", Arg(Value()), false},
  };
  for (const auto& c : cases) EXPECT_EQ(C_NOPARM(c.arg), c.missing) << c.what;
}

TEST(MissingParameter, DefaultsAndColoursReadFromArguments) {
  EXPECT_EQ(int_or(Arg(), 7), 7);
  EXPECT_EQ(int_or(Arg(0), 7), 7) << "0 is missing for the C_ routines";
  EXPECT_EQ(int_or(Arg("5"), 7), 7) << "a text is not a number";
  EXPECT_EQ(int_or(Arg(5.9), 7), 5) << "integer part";
  EXPECT_EQ(int_or(Arg(-5.9), 7), -5);
  EXPECT_EQ(Arg(1e300).integer(), 100000000) << "held to a range that cannot overflow";

  // Bright white 15 on blue 1: 1 * 16 + 15 = 31.
  EXPECT_EQ(colour_arg_attr(Arg("W+/B")), 31);
  EXPECT_EQ(colour_arg_attr(Arg(31)), 31);
  // Held to the top of the byte: keeping only the low eight bits of 999 would give 231.
  EXPECT_EQ(colour_arg_attr(Arg(999)), 255);
  EXPECT_FALSE(colour_arg_attr(Arg()).has_value());
  EXPECT_FALSE(colour_arg_attr(Arg(true)).has_value());
  EXPECT_TRUE(Arg('M').is_text()) << "a character is a one-letter text, not a logical";
}

}  // namespace
}  // namespace zp
