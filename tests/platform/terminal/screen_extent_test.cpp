/*
 * Builds small screens cell by cell, pairs each with a cursor and a colour depth, and checks the
 * row that last_output_row gives for them. The cases fix three rules: -1 stands for no output,
 * text drawn in its own background colour does not count, and a cursor above the last text does
 * not hide that text.
 */
#include "platform/terminal/screen_extent.h"

#include <gtest/gtest.h>

#include <string>

namespace zp {
namespace {

struct Screen {
  Cells cells;
  explicit Screen(std::uint8_t attr = 0x07) {
    for (auto& c : cells.cell) c.attr = attr;
  }
  // Returns the screen itself, so calls chain inside the case table. Nothing wraps here: col plus
  // the text length has to stay within the row.
  Screen& say(int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
      cells.at(row, col + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), attr};
    return *this;
  }
};

TEST(ScreenExtent, TheRowAfterTheOutputIsWhereTheShellGoesOn) {
  struct Case {
    const char* name;
    Screen screen;
    CursorState cursor;
    ColourDepth depth;
    int last;
  } const cases[] = {
      {"an empty screen", Screen(), {0, 0}, ColourDepth::sixteen, -1},
      {"text on a screen cleared in colour: the coloured blanks are no output",
       Screen(0x30).say(1, 1, "Please refer", 0x30), {1, 13}, ColourDepth::sixteen, 1},
      {"the cursor moved below the text: the output goes on there",
       Screen().say(21, 19, "Read documentation", 0x07).say(22, 0, "\xFF", 0x07), {22, 1},
       ColourDepth::sixteen, 21},
      {"the cursor above the last text", Screen().say(24, 0, "bottom", 0x07), {3, 0},
       ColourDepth::sixteen, 24},
      {"black on black cannot be read", Screen().say(9, 0, "hidden", 0x00), {0, 0},
       ColourDepth::mono, -1},
      {"equal colours cannot be read", Screen().say(9, 0, "hidden", 0x44), {0, 0},
       ColourDepth::sixteen, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(last_output_row(c.screen.cells, c.cursor, c.depth), c.last) << c.name;
}

}  // namespace
}  // namespace zp
