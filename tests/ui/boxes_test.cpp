/*
 * Draws boxes and centred text on a fake screen and reads the cells back as character codes and
 * colour attributes. Each case or test starts with its own FakeRuntime, so nothing drawn earlier
 * can satisfy a later check. Where clearing or stray writes matter, the screen is first filled
 * with a pattern, and a copy of it serves as the reference.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "ui/boxes.h"
#include "ui_fixture.h"

namespace zp {
namespace {

TEST(Box, FrameStylesAndTheirDividerJunctions) {
  // Box rows 5-12, columns 10-30; one divider on row 8.
  struct Case {
    BoxType type;  // passed as it is: the frame styles need no cast
    int divider_type;
    const char* corners_edges;  // top-left, top, top-right, right, bottom-right, bottom, bottom-left, left
    // The junctions follow the frame's vertical sides and the divider type, not its top edge:
    // kBoxDouble and kBoxDoubleSides both expect 199, 196, 182 for a single divider.
    std::uint8_t left_junction, line, right_junction;
  } cases[] = {
      {kBoxSingle, 1, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", 195, 196, 180},
      {kBoxSingle, 2, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", 198, 205, 181},
      {kBoxDouble, 1, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA", 199, 196, 182},
      {kBoxDouble, 2, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA", 204, 205, 185},
      {kBoxDoubleSides, 1, "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA", 199, 196, 182},
      {kBoxDoubleSides, 2, "\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA", 204, 205, 185},
      {kBoxSingleSides, 1, "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3", 195, 196, 180},
      {kBoxSingleSides, 2, "\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3", 198, 205, 181},
      {kBoxSolid, 1, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB", 219, 219, 219},
      {kBoxSolid, 2, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB", 219, 219, 219},
  };
  for (const auto& c : cases) {
    test::FakeRuntime f;
    EXPECT_EQ(C_BOX(f.rt, 5, 10, 12, 30, c.type, Arg(), true, c.divider_type, {8}), 0);
    // Read clockwise from the top left, in the order of corners_edges. The sides are sampled on
    // row 10 because row 8 holds the divider's junctions. The casts to char let codes above 127
    // compare equal to the escaped literals.
    const std::string at = {static_cast<char>(f.ch(5, 10)), static_cast<char>(f.ch(5, 20)),
                            static_cast<char>(f.ch(5, 30)), static_cast<char>(f.ch(10, 30)),
                            static_cast<char>(f.ch(12, 30)), static_cast<char>(f.ch(12, 20)),
                            static_cast<char>(f.ch(12, 10)), static_cast<char>(f.ch(10, 10))};
    EXPECT_EQ(at, c.corners_edges) << "type " << c.type;
    EXPECT_EQ(f.ch(8, 10), c.left_junction) << "type " << c.type << "/" << c.divider_type;
    EXPECT_EQ(f.ch(8, 11), c.line) << "type " << c.type << "/" << c.divider_type;
    EXPECT_EQ(f.ch(8, 29), c.line) << "type " << c.type << "/" << c.divider_type;
    EXPECT_EQ(f.ch(8, 30), c.right_junction) << "type " << c.type << "/" << c.divider_type;
    EXPECT_EQ(f.ch(8, 31), ' ') << "nothing right of the box";
  }
}

TEST(Box, DefaultsClearingAndColour) {
  test::FakeRuntime f;
  // The pattern holds only letters and attributes 0x10-0x6F, so a blank with 0x07 inside the box
  // can only come from clearing.
  test::fill_pattern(f.console.cells());
  const Cells patterned = f.console.cells();
  C_BOX(f.rt, 5, 10, 12, 30);  // double, cleared, no dividers
  EXPECT_EQ(f.ch(5, 10), 201);
  EXPECT_EQ(f.ch(7, 20), ' ');
  EXPECT_EQ(f.attr(7, 20), 0x07);
  EXPECT_EQ(test::changes_outside(patterned, f.console.cells(), {5, 10, 12, 30}), 0);

  // The filling is the same every time, so the copy in patterned still serves as reference for the
  // second box.
  test::fill_pattern(f.console.cells());
  C_BOX(f.rt, 5, 10, 12, 30, 0, "W+/B", false, 0, {7, Arg(), 0, 11});
  EXPECT_EQ(f.ch(5, 10), 201) << "type 0 is missing: double";
  EXPECT_EQ(f.console.cells().at(9, 20), patterned.at(9, 20)) << "not cleared";
  EXPECT_EQ(f.ch(7, 20), 196) << "divider type 0 is missing: single";
  EXPECT_EQ(f.ch(11, 10), 199) << "missing rows are skipped, the next one drawn";
  // W+/B is bright white 15 on blue 1: 1 * 16 + 15 = 31.
  EXPECT_EQ(f.attr(5, 10), 31);
  EXPECT_EQ(f.console.standard(), 0x07) << "the colour before is back";

  C_BOX(f.rt, 5, 10, 12, 30, 9);
  EXPECT_EQ(f.ch(5, 10), 201) << "an unknown type draws double";
}

TEST(Box, NineDividersAtMost) {
  test::FakeRuntime f;
  std::vector<Arg> rows;
  for (int r = 1; r <= 10; ++r) rows.emplace_back(r);
  C_BOX(f.rt, 0, 0, 12, 20, 1, Arg(), true, 1, rows);
  // Row 9 gets the left junction 195, while row 10 keeps the plain side 179.
  EXPECT_EQ(f.ch(9, 0), 195);
  EXPECT_EQ(f.ch(10, 0), 179) << "a tenth divider row is not drawn";
}

TEST(BCenter, ValuesAsTextCentredBetweenTheColumns) {
  // Row 3 between columns 10 and 30: column 20 - LEN / 2 + 1, cut to its
  // integer part (an odd length puts the text half a column to the left).
  struct Case {
    const char* what;
    Arg value;
    bool century;
    const char* text;
    // For example, ".T." gives 20 - 1.5 + 1 = 19.5, cut to 19, and the ten characters of
    // "12/25/2026" give 20 - 5 + 1 = 16.
    int col;
  } cases[] = {
      {"logical true", true, true, ".T.", 19},
      {"logical false", false, true, ".F.", 19},
      {"number without leading blanks", 42, true, "42", 20},
      {"negative with decimals", -7.5, true, "-7.5", 19},
      {"text as it is", "ABCD", true, "ABCD", 19},
      {"date, century on", Date::from_ymd(2026, 12, 25), true, "12/25/2026", 16},
      {"date, century off", Date::from_ymd(2026, 12, 25), false, "12/25/26", 17},
  };
  for (const auto& c : cases) {
    test::FakeRuntime f;
    // Must be set before the call: without the century the date is two characters shorter and
    // starts one column further right.
    f.rt.set.century = c.century;
    EXPECT_EQ(C_BCENTER(f.rt, 3, 10, 30, Arg(), c.value), 0);
    const std::string text = c.text;
    EXPECT_EQ(f.text(3, c.col, static_cast<int>(text.size())), text) << c.what;
    // A blank just before the text shows that it does not start too early.
    EXPECT_EQ(f.ch(3, c.col - 1), ' ') << c.what;
  }
}

TEST(BCenter, ColourForTheTextOnly) {
  test::FakeRuntime f;
  C_BCENTER(f.rt, 3, 10, 30, "b/w", "ABCD");
  // Blue 1 on white 7 is 7 * 16 + 1 = 113. The text fills columns 19-22, so column 23 is the first
  // cell that must keep its colour.
  EXPECT_EQ(f.attr(3, 19), 113);
  EXPECT_EQ(f.attr(3, 23), 0x07);
  EXPECT_EQ(f.console.standard(), 0x07);
  C_BCENTER(f.rt, 4, 10, 30, "  ", "AB");  // blank colour: the current one
  EXPECT_EQ(f.attr(4, 20), 0x07);
}

}  // namespace
}  // namespace zp
