// The opening slide and the closing blank.
#include "tools/effects.h"

#include <algorithm>
#include <cmath>

namespace zp {

namespace {

constexpr std::uint8_t kFallingMark = 173;
constexpr std::uint8_t kBlank = 255;
constexpr int kMiddleRow = 12;
constexpr int kMiddleCol = 40;
constexpr int kGrowSteps = 12;

// Fills the rectangle, clipped to the screen, with one character.
void fill_rect(Console& con, int top, int left, int bottom, int right, std::uint8_t ch) {
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r)
    for (int c = std::max(left, 0); c <= std::min(right, kCols - 1); ++c)
      con.put(r, c, ch, con.standard());
}

}  // namespace

bool ZULCRASH(Context& ctx, int row, const std::string& text, int speed, int fly,
              int tone_switch, int frequency) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.cursor_on(false);
  const int n = static_cast<int>(text.size());
  if (n < 2) return false;

  const std::string left = text.substr(0, n / 2);
  const std::string right = text.substr(n / 2);
  const int width = static_cast<int>(right.size());
  const int final_col = static_cast<int>(std::floor(40.0 - n / 2.0));
  int right_col = 78 - width;
  // With 10 characters, final_col is 35 and the right half moves from column 73 to 39. From 79
  // characters on, final_col is 0 or less, so nothing slides and only the final write shows the
  // text.
  for (int k = 1; k <= final_col; ++k) {
    SavedScreen under;
    if (fly == 1) under = con.save();
    // Each half moves one column per step, so one blank behind it erases the cell it has just
    // left.
    con.say(row, k - 1, " ");
    con.say(row, k, left);
    con.say(row, right_col, right);
    con.say(row, right_col + width, " ");
    --right_col;
    rt.idle_steps(speed);
    if (fly == 1) con.restore(under);
  }
  if (tone_switch == 1) rt.tone(frequency, 1);
  // Fly mode has taken the last step off the screen, and with an even length the halves overlap by
  // one column (both cover 39 for 10 characters); this write puts every character in place.
  con.say(row, final_col, text);
  con.cursor_on(true);
  return true;
}

bool ZUL_TV_OFF(Context& ctx, int type, int speed) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.cursor_on(false);
  if (type != 1) return true;

  for (int y = 0; y <= kMiddleRow; ++y) {
    const SavedScreen under = con.save();
    con.put(y, kMiddleCol, kFallingMark, con.standard());
    // Integer arithmetic: speed 4 waits 6 steps per row, speed 1 waits 1.
    rt.idle_steps(speed + speed / 2);
    con.restore(under);
  }
  int top = kMiddleRow, bottom = kMiddleRow, left = kMiddleCol, right = kMiddleCol;
  for (int i = 0; i < kGrowSteps; ++i) {
    fill_rect(con, top, left, bottom, right, kBlank);
    --top;
    ++bottom;
    // By the twelfth fill left is -4 and right is 84, so the growth relies on the clipping in
    // fill_rect.
    left -= 4;
    right += 4;
    rt.idle_steps(speed);
  }
  return true;
}

}  // namespace zp
