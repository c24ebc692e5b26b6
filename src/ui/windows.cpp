// Exploding, falling and drawn windows, shadows and the title bar.
#include "ui/windows.h"

#include <algorithm>

#include "runtime/values/value.h"
#include "ui/cell_routines.h"
#include "ui/colour_scope.h"
#include "ui/rect.h"

namespace zp {

namespace {

// One step of a side towards its target, never past it.
int step_toward(int value, int target, int step) {
  if (value > target) return std::max(value - step, target);
  if (value < target) return std::min(value + step, target);
  return value;
}

// The frame characters of C_EXPLODE's frame parameter; empty for none.
std::string_view explode_frame(const Arg& frame) {
  if (C_NOPARM(frame) || !frame.is_number()) return kFrameDouble;
  switch (frame.integer()) {
    case 1: return kFrameSingle;
    case 2: return kFrameDouble;
    default: return {};
  }
}

}  // namespace

int C_EXPLODE(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
              const Arg& centre_row, const Arg& centre_col, const Arg& pause, const Arg& frame,
              const Arg& colour) {
  const Rect target{std::clamp(int_or(top, 0), 0, kRows - 1),
                    std::clamp(int_or(left, 0), 0, kCols - 1),
                    std::clamp(int_or(bottom, 0), 0, kRows - 1),
                    std::clamp(int_or(right, 0), 0, kCols - 1)};
  if (target.bottom < target.top || target.right < target.left) return 0;
  const int row = std::clamp(int_or(centre_row, (target.top + target.bottom) / 2), 0, kRows - 1);
  const int col = std::clamp(int_or(centre_col, (target.left + target.right) / 2), 0, kCols - 1);
  const int units = int_or(pause, 0);
  const std::string_view chars = explode_frame(frame);

  ColourScope scope(rt.con, colour);
  auto draw = [&](const Rect& r) {
    rt.con.clear_region(r.top, r.left, r.bottom, r.right);
    if (!chars.empty()) rt.con.frame(r.top, r.left, r.bottom, r.right, chars);
  };
  // Rows grow by one and columns by two a step, so the box keeps its shape.
  Rect box{row, col, row, col};
  while (box != target) {
    draw(box);
    box.top = step_toward(box.top, target.top, 1);
    box.bottom = step_toward(box.bottom, target.bottom, 1);
    box.left = step_toward(box.left, target.left, 2);
    box.right = step_toward(box.right, target.right, 2);
    rt.pause_units(units);
  }
  draw(target);
  return 0;
}

void ZULFALLWIN(Runtime& rt, int top, int left, int bottom, int right, int pause, int fill,
                int frame) {
  top = std::clamp(top, 0, kRows - 1);
  bottom = std::clamp(bottom, top, kRows - 1);
  left = std::clamp(left, 0, kCols - 2);
  right = std::clamp(right, left, kCols - 2);
  pause = std::max(pause, 0);
  fill = std::clamp(fill, 0, 255);
  const std::string_view chars = frame == 1 || frame < 0 ? kFrameSingle : kFrameDouble;
  rt.con.cursor_on(false);

  // Each frame of the animation is on the screen only during its pause.
  auto flash = [&](int from_row, int to_row) {
    const SavedScreen under = rt.con.save();
    rt.con.frame(from_row, left, to_row, right, chars);
    rt.pause_units(pause);
    rt.con.restore(under);
  };
  const int height = bottom - top;
  for (int r = 0; r < height; ++r) flash(0, r);             // growing from row 0
  for (int r = height; r < bottom; ++r) flash(r - height, r);  // falling to its place

  rt.con.frame(top, left, bottom, right, chars, rt.con.standard(), fill);
  C_SHADOWIT(rt, top, left, bottom, right);
  rt.con.cursor_on(true);
}

int C_SHADOWIT(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
               const Arg& side, const Arg& colour) {
  const int t = int_or(top, 0), l = int_or(left, 0), b = int_or(bottom, 0), r = int_or(right, 0);
  bool on_left = true;
  if (!C_NOPARM(side)) {
    if (side.is_text()) on_left = side.value().str() == "L";
    else if (side.is_number()) on_left = side.integer() == 1;
  }
  const Arg shade = C_NOPARM(colour)
                        ? Arg(static_cast<int>(colour_attr(attr_foreground_name(rt.con.standard()))))
                        : colour;
  if (on_left) {
    C_SETATTR(rt, t + 1, l - 2, b + 1, l - 1, shade);
    C_SETATTR(rt, b + 1, l, b + 1, r - 2, shade);
  } else {
    C_SETATTR(rt, t + 1, r + 1, b + 1, r + 2, shade);
    C_SETATTR(rt, b + 1, l + 2, b + 1, r + 1, shade);
  }
  return 0;
}

std::string C_FGCOLOR(std::string_view colour) {
  const auto slash = colour.find('/');
  if (slash == std::string_view::npos) return {};
  return rtrim(colour.substr(0, slash));
}

void ZULFILLWIN(Runtime& rt, int top, int left, int bottom, int right, int fill, int pause) {
  const auto ch = static_cast<std::uint8_t>(fill == 0 ? 178 : std::clamp(fill, 0, 255));
  if (pause == 0) pause = 30;
  const std::uint8_t attr = rt.con.standard();
  rt.con.cursor_on(false);
  // One character and its pause; cells off the screen are skipped, and the
  // loops below run over the on-screen columns and rows only.
  auto draw = [&](int row, int col, std::uint8_t c) {
    if (!Cells::on_screen(row, col)) return;
    rt.con.put(row, col, c, attr);
    rt.pause_units(pause);
  };
  const int first_col = std::max(left + 1, 0), last_col = std::min(right - 1, kCols - 1);
  const int first_row = std::max(top + 1, 0), last_row = std::min(bottom - 1, kRows - 1);

  rt.con.put(top, left, 201, attr);
  rt.con.put(top, right, 187, attr);
  rt.con.put(bottom, right, 188, attr);
  rt.con.put(bottom, left, 200, attr);
  for (int c = first_col; c <= last_col; ++c) draw(top, c, 205);
  for (int r = first_row; r <= last_row; ++r) draw(r, right, 186);
  for (int c = last_col; c >= first_col; --c) draw(bottom, c, 205);
  for (int r = last_row; r >= first_row; --r) draw(r, left, 186);
  for (int r = first_row; r <= last_row; ++r)
    for (int c = first_col; c <= last_col; ++c) draw(r, c, ch);
  rt.con.cursor_on(true);
}

bool ZULTITLE(Runtime& rt, std::string_view text, int frame) {
  rt.con.frame(1, 1, 3, 78, frame == 2 ? kFrameDouble : kFrameSingle);
  // 40 - LEN / 2 with its half, cut to its integer part (lengths held far
  // below where the sum could overflow).
  rt.con.say(2, (80 - static_cast<int>(std::min<std::size_t>(text.size(), 1 << 20))) / 2, text);
  return true;
}

}  // namespace zp
