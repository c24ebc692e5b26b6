// List choice. The window of rows shows items first .. first + rows - 1;
// it moves only as far as needed to keep the highlight in view. Items are
// cut or padded to the width of the rectangle; rows below the last item
// are blank.
#include "runtime/widgets/pick_list.h"

#include <algorithm>

#include "platform/keys.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

// The next item after `from` (0-based, wrapping) whose first character is
// the typed one, without regard to case; -1 when none.
int next_with_letter(const std::vector<std::string>& items, int from, int key) {
  const int n = static_cast<int>(items.size());
  const std::string typed = upper(std::string(1, static_cast<char>(key)));
  for (int step = 1; step <= n; ++step) {
    const int i = (from + step) % n;
    if (!items[i].empty() && upper(items[i].substr(0, 1)) == typed) return i;
  }
  return -1;
}

}  // namespace

int pick_list(Runtime& rt, int top, int left, int bottom, int right,
              const std::vector<std::string>& items, int start) {
  const int count = static_cast<int>(items.size());
  const int rows = bottom - top + 1;
  const int width = right - left + 1;
  if (count == 0 || rows <= 0 || width <= 0) return 0;

  int current = start >= 1 && start <= count ? start - 1 : 0;
  int first = std::clamp(current, 0, std::max(0, count - rows));

  for (;;) {
    if (current < first) first = current;
    if (current >= first + rows) first = current - rows + 1;
    for (int r = 0; r < rows; ++r) {
      const int i = first + r;
      const std::string text = i < count ? pad_right(items[i], width) : std::string(width, ' ');
      rt.con.say(top + r, left, text, i == current ? rt.con.enhanced() : rt.con.standard());
    }
    rt.con.set_pos(top + current - first, left);

    const int key = rt.wait_key();
    switch (key) {
      case key::kEsc: return 0;
      case key::kEnter: return current + 1;
      case key::kUp: current = std::max(current - 1, 0); break;
      case key::kDown: current = std::min(current + 1, count - 1); break;
      case key::kPgUp:
        current = std::max(current - rows, 0);
        first = std::max(first - rows, 0);
        break;
      case key::kPgDn:
        current = std::min(current + rows, count - 1);
        first = std::min(first + rows, std::max(0, count - rows));
        break;
      case key::kHome: current = 0; break;
      case key::kEnd: current = count - 1; break;
      default:
        if (key > ' ' && key <= 255)
          if (const int i = next_with_letter(items, current, key); i >= 0) current = i;
        break;
    }
  }
}

}  // namespace zp
