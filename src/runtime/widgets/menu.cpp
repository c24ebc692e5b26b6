// Light-bar menus. The prompts stay on the screen after the choice, the
// chosen one (or, after Esc, the one last highlighted) still in the
// enhanced colour, so the screen shows what was picked until it is redrawn.
#include "runtime/widgets/menu.h"

#include <algorithm>

#include "platform/keys.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

// The prompt number (1-based) chosen by a typed character, or 0.
int letter_choice(const std::vector<Prompt>& prompts, int key) {
  if (key <= ' ' || key > 255) return 0;
  const std::string typed = upper(std::string(1, static_cast<char>(key)));
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    const std::string text = ltrim(prompts[i].text);
    if (!text.empty() && upper(text.substr(0, 1)) == typed) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Shows one prompt's message on the message row. A message replaces the
// whole row, so nothing of a longer text that stood there before (another
// menu's message) is left beside it; a prompt without a message clears this
// menu's own message and otherwise leaves the row as the screen drew it.
class MessageLine {
 public:
  explicit MessageLine(Runtime& rt) : rt_(rt) {}
  void show(const std::string& text) {
    const int row = rt_.set.message_row;
    if (row <= 0) return;
    if (shown_ || !text.empty()) rt_.con.say(row, 0, std::string(kCols, ' '));
    shown_ = !text.empty();
    if (!shown_) return;
    const int col = rt_.set.message_centre ? std::max(0, (kCols - static_cast<int>(text.size())) / 2) : 0;
    rt_.con.say(row, col, text);
  }

 private:
  Runtime& rt_;
  bool shown_ = false;  // this menu's message stands on the row
};

}  // namespace

int menu_to(Runtime& rt, const std::vector<Prompt>& prompts, int start, const std::string& var) {
  return menu_choice(rt, prompts, start, var).choice;
}

MenuChoice menu_choice(Runtime& rt, const std::vector<Prompt>& prompts, int start,
                       const std::string& var) {
  if (prompts.empty()) return {};
  const int count = static_cast<int>(prompts.size());
  int current = start >= 1 && start <= count ? start : 1;
  for (const Prompt& p : prompts) rt.con.say(p.row, p.col, p.text);
  MessageLine message(rt);

  auto highlight = [&](int n, bool on) {
    const Prompt& p = prompts[n - 1];
    rt.con.say(p.row, p.col, p.text, on ? rt.con.enhanced() : rt.con.standard());
  };
  bool moved = false;
  auto move_to = [&](int n) {
    if (n == current) return;
    highlight(current, false);
    current = n;
    moved = true;
  };

  auto show_current = [&] {
    highlight(current, true);
    message.show(prompts[current - 1].message);
    rt.con.set_pos(prompts[current - 1].row, prompts[current - 1].col);
  };

  for (;;) {
    show_current();
    const int key = rt.wait_key({}, var);
    switch (key) {
      case key::kEsc: return {0, moved};
      case key::kEnter:
      case key::kPgUp:
      case key::kPgDn: return {current, moved};
      case key::kHome: move_to(1); break;
      case key::kEnd: move_to(count); break;
      case key::kUp:
      case key::kLeft:
        if (current > 1) move_to(current - 1);
        else if (rt.set.wrap) move_to(count);
        break;
      case key::kDown:
      case key::kRight:
        if (current < count) move_to(current + 1);
        else if (rt.set.wrap) move_to(1);
        break;
      default:
        if (const int n = letter_choice(prompts, key)) {
          move_to(n);
          show_current();
          return {n, true};
        }
        break;
    }
  }
}

}  // namespace zp
