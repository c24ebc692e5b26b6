#include <gtest/gtest.h>

#include "support/fakes.h"
#include "ui/boxes.h"
#include "ui/cell_routines.h"
#include "ui_fixture.h"

namespace zp {
namespace {

TEST(SetAttr, ColoursARectangleAndKeepsItsCharacters) {
  test::FakeRuntime f;
  test::fill_pattern(f.console.cells());
  const Cells before = f.console.cells();
  C_SETATTR(f.rt, 5, 10, 5, 20, "W+/B");
  for (int c = 10; c <= 20; ++c) {
    EXPECT_EQ(f.attr(5, c), 31) << c;
    EXPECT_EQ(f.ch(5, c), before.at(5, c).ch) << c;
  }
  EXPECT_EQ(test::changes_outside(before, f.console.cells(), {5, 10, 5, 20}), 0);

  C_SETATTR(f.rt, 7, 3, 8, 4, 0x4E);  // an attribute number
  EXPECT_EQ(f.attr(8, 4), 0x4E);
  C_SETATTR(f.rt, 12, 6, "x", true, "N/W");  // passed, not numbers: top and left stand in
  EXPECT_EQ(f.attr(12, 6), 0x70);
  EXPECT_EQ(f.attr(12, 7), before.at(12, 7).attr);
}

TEST(SetAttr, IncompleteOrInvertedRectanglesChangeNothing) {
  test::FakeRuntime f;
  test::fill_pattern(f.console.cells());
  const Cells before = f.console.cells();
  C_SETATTR(f.rt, 5, 10, 5, 20, Arg());         // no colour
  C_SETATTR(f.rt, 5, 10, 5, Arg(), "W+/B");     // four arguments
  C_SETATTR(f.rt, Arg(), 10, 5, 20, "W+/B");    // no top
  C_SETATTR(f.rt, "a", 10, 5, 20, "W+/B");      // top not a number
  C_SETATTR(f.rt, 6, 10, 5, 20, "W+/B");        // bottom above top
  C_SETATTR(f.rt, 5, 21, 5, 20, "W+/B");        // right left of left
  C_SETATTR(f.rt, 5, 10, 5, 20, true);          // a colour of neither kind
  EXPECT_EQ(f.console.cells(), before);
}

// A double box over rows 5-17, columns 10-40 with single dividers on rows
// 7, 9 and 11 (the first two rows below the top border), or double ones.
void divided_box(Runtime& rt, int divider_type) {
  rt.con.clear();
  C_BOX(rt, 5, 10, 17, 40, 2, Arg(), true, divider_type, {7, 9, 11});
}

TEST(VLine, JoinsTheLinesItCrossesAndEndsOnTheBorder) {
  struct Case {
    const char* what;
    int divider_type, column, top, type;
    const char* rows_5_to_17;  // expected characters of the column
  } cases[] = {
      {"single from inside: starts at the first divider", 1, 15, 6, 1,
       "\xCD \xC2\xB3\xC5\xB3\xC5\xB3\xB3\xB3\xB3\xB3\xCF"},
      {"single from the top border", 1, 15, 5, 1,
       "\xD1\xB3\xC5\xB3\xC5\xB3\xC5\xB3\xB3\xB3\xB3\xB3\xCF"},
      {"double over single dividers", 1, 15, 6, 2,
       "\xCD \xD2\xBA\xD7\xBA\xD7\xBA\xBA\xBA\xBA\xBA\xCA"},
      {"single over double dividers", 2, 15, 6, 1,
       "\xCD \xD1\xB3\xD8\xB3\xD8\xB3\xB3\xB3\xB3\xB3\xCF"},
      {"double over double dividers", 2, 15, 6, 2,
       "\xCD \xCB\xBA\xCE\xBA\xCE\xBA\xBA\xBA\xBA\xBA\xCA"},
  };
  for (const auto& c : cases) {
    test::FakeRuntime f;
    divided_box(f.rt, c.divider_type);
    EXPECT_EQ(C_VLINE(f.rt, c.column, c.top, 17, c.type), 0);
    std::string col;
    for (int r = 5; r <= 17; ++r) col += static_cast<char>(f.ch(r, c.column));
    EXPECT_EQ(col, c.rows_5_to_17) << c.what;
  }
}

TEST(VLine, ACrossingMetBeforeTheStartBeginsTheLine) {
  test::FakeRuntime f;
  divided_box(f.rt, 1);
  C_VLINE(f.rt, 20, 5, 17);
  C_VLINE(f.rt, 20, 6, 17);  // a second pass over the first line
  EXPECT_EQ(f.ch(6, 20), 179) << "left as it was: the second line has not started";
  EXPECT_EQ(f.ch(7, 20), 194) << "the crossing on row 7 is where it starts";
  EXPECT_EQ(f.ch(9, 20), 197);
  EXPECT_EQ(f.ch(17, 20), 207) << "a junction already: stays";
  f.console.cells().at(10, 30).attr = 0x5A;
  C_VLINE(f.rt, 30, 5, 17);
  EXPECT_EQ(f.ch(10, 30), 179);
  EXPECT_EQ(f.attr(10, 30), 0x5A) << "only characters change";
}

TEST(VLine, DefaultsAndDegenerateLines) {
  test::FakeRuntime f;
  EXPECT_EQ(C_VLINE(f.rt), -1);
  divided_box(f.rt, 1);
  // Top not above bottom: only the end cell, at the top row.
  C_VLINE(f.rt, 12, 17, 3);
  EXPECT_EQ(f.ch(17, 12), 207);
  EXPECT_EQ(f.ch(9, 12), 196);
  // Whole height by default: rows 0-4 blank stay, the top border starts it.
  C_VLINE(f.rt, 25);
  EXPECT_EQ(f.ch(4, 25), ' ');
  EXPECT_EQ(f.ch(5, 25), 209);
  EXPECT_EQ(f.ch(17, 25), 216) << "the bottom border is crossed";
  EXPECT_EQ(f.ch(18, 25), 179) << "the line goes on below the box to row 23";
  EXPECT_EQ(f.ch(24, 25), ' ');
  // Off the screen: nothing anywhere.
  Cells after_line = f.console.cells();
  C_VLINE(f.rt, 80);
  C_VLINE(f.rt, -1);
  C_VLINE(f.rt, 33, -10, 40);
  EXPECT_EQ(test::changes_outside(after_line, f.console.cells(), {0, 33, 24, 33}), 0);
}

TEST(Video, AdapterClassAndTextModes) {
  test::FakeRuntime f;
  EXPECT_EQ(C_GETVIDEO(f.rt), 3);
  f.display.colour = false;
  EXPECT_EQ(C_GETVIDEO(f.rt), 0);

  test::fill_pattern(f.console.cells());
  const Cells patterned = f.console.cells();
  C_SETMODE(f.rt, 19);  // not a text mode: the screen stays
  EXPECT_EQ(f.console.cells(), patterned);
  f.console.set_pos(10, 10);
  f.console.cursor_on(false);
  C_SETMODE(f.rt, 3);
  for (const Cell& cell : f.console.cells().cell) ASSERT_EQ(cell, (Cell{' ', 0x07}));
  EXPECT_EQ(f.console.row(), 0);
  EXPECT_EQ(f.console.col(), 0);
  EXPECT_TRUE(f.console.cursor_visible());
}

TEST(BlanksToZeros, EveryBlankBecomesZero) {
  EXPECT_EQ(C_BTOZ(" 1/ 5/1994"), "01/05/1994");
  EXPECT_EQ(C_BTOZ(" 9: 5: 0. 0"), "09:05:00.00");
  EXPECT_EQ(C_BTOZ(""), "");
}

TEST(AltKeys, LettersInEitherCaseOthersZero) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"c", 302}, {"C", 302}, {"A", 286}, {"z", 300}, {"Tuesday", 276},
               {"1", 0},   {"", 0},    {"@", 0},   {"[", 0},   {"\xE1", 0}};
  for (const auto& c : cases) EXPECT_EQ(C_ALT(c.text), c.code) << c.text;
}

}  // namespace
}  // namespace zp
