// Boxes with dividers and centred values.
#include "ui/boxes.h"

#include <algorithm>
#include <string_view>

#include "ui/colour_scope.h"

namespace zp {

namespace {

struct BoxStyle {
  std::string_view frame;  // kFrameSingle order
  std::uint8_t single_left, single_right;  // junctions of single dividers
  std::uint8_t double_left, double_right;  // junctions of double dividers
};

const BoxStyle& box_style(int type) {
  static const BoxStyle styles[] = {
      {kFrameSingle, 195, 180, 198, 181},
      {kFrameDouble, 199, 182, 204, 185},
      {"\xD6\xC4\xB7\xBA\xBD\xC4\xD3\xBA", 199, 182, 204, 185},
      {"\xD5\xCD\xB8\xB3\xBE\xCD\xD4\xB3", 195, 180, 198, 181},
      {"\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB", 219, 219, 219, 219},
  };
  return styles[(type >= kBoxSingle && type <= kBoxSolid ? type : kBoxDouble) - 1];
}

constexpr std::size_t kMaxDividers = 9;

// A value as C_BCENTER writes it.
std::string centred_value_text(Runtime& rt, const Value& value) {
  switch (value.type()) {
    case Value::Type::Character: return value.str();
    case Value::Type::Numeric: return ltrim(num_text(value.num(), 30, value.decimals()));
    case Value::Type::Date: return rt.date_text(value.dat());
    case Value::Type::Logical:
    case Value::Type::Undefined: return value.boolean() ? ".T." : ".F.";
  }
  return {};
}

}  // namespace

int C_BOX(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
          const Arg& type, const Arg& colour, const Arg& clear, const Arg& divider_type,
          const std::vector<Arg>& rows) {
  const int t = int_or(top, 0), l = int_or(left, 0), b = int_or(bottom, 0), r = int_or(right, 0);
  const int kind = int_or(type, kBoxDouble);
  const BoxStyle& style = box_style(kind);
  const bool single_dividers = int_or(divider_type, 1) == 1;
  const bool clear_first = !clear.is_logical() || clear.value().boolean();

  ColourScope scope(rt.con, colour);
  const std::uint8_t attr = rt.con.standard();
  if (clear_first) rt.con.clear_region(t, l, b, r);
  rt.con.frame(t, l, b, r, style.frame);

  const std::uint8_t left_junction = single_dividers ? style.single_left : style.double_left;
  const std::uint8_t right_junction = single_dividers ? style.single_right : style.double_right;
  // The solid box fills its divider up to the right border; the others draw
  // a line between the borders.
  const bool solid = kind == kBoxSolid;
  const std::uint8_t line = solid ? 219 : single_dividers ? 196 : 205;
  const int first_col = std::max(l + 1, 0);
  const int last_col = std::min(solid ? r : r - 1, kCols - 1);
  for (std::size_t i = 0; i < std::min(rows.size(), kMaxDividers); ++i) {
    if (C_NOPARM(rows[i]) || !rows[i].is_number()) continue;
    const int row = rows[i].integer();
    rt.con.put(row, l, left_junction, attr);
    for (int c = first_col; c <= last_col; ++c) rt.con.put(row, c, line, attr);
    rt.con.put(row, r, right_junction, attr);
  }
  return 0;
}

int C_BCENTER(Runtime& rt, const Arg& row, const Arg& left, const Arg& right, const Arg& colour,
              const Arg& value) {
  const std::string text = value.passed() ? centred_value_text(rt, value.value()) : std::string();
  const int l = int_or(left, 0), r = int_or(right, 0);
  // (left + right) / 2 - LEN / 2 + 1 worked out with its halves, then cut
  // to its integer part: twice the column is exact in integers (lengths
  // held far below where the sum could overflow).
  const int length = static_cast<int>(std::min<std::size_t>(text.size(), 1 << 20));
  const int col = (l + r - length + 2) / 2;
  ColourScope scope(rt.con, colour);
  rt.con.say(int_or(row, 0), col, text);
  return 0;
}

}  // namespace zp
