// The Station Options menu: the rows of station_options() as a light bar in
// an exploding box, each opening its screen and coming back to the menu,
// until Esc puts back the screen the menu was opened over.
#include "options/station_options.h"

#include <algorithm>
#include <string>

#include "options/answers_screen.h"
#include "options/holiday_screen.h"
#include "options/journal_screen.h"
#include "options/missed_pages_screen.h"
#include "options/self_test_screen.h"
#include "runtime/widgets/menu.h"
#include "ui/boxes.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kTop = 6, kLeft = 25, kBottom = 16, kRight = 54;
constexpr int kTitleRow = 7;
constexpr int kLineRow = 8;
constexpr int kFirstRow = 9;
constexpr int kOptionRows = kBottom - kFirstRow;  // rows 9-15 inside the frame
constexpr int kPromptColumn = 30;
constexpr int kHelpTopic = 20;
constexpr int kExplodePause = 100;
constexpr const char* kColours = "W+/B,B/W";
constexpr const char* kMessage =
    "                 Choose with the arrows and Enter, Esc goes back                ";

// Every row as wide as the widest, so the light bar keeps one width.
std::vector<Prompt> menu_prompts() {
  const auto& options = station_options();
  std::size_t width = 0;
  for (const StationOption& o : options) width = std::max(width, o.prompt.size());
  std::vector<Prompt> prompts;
  for (std::size_t i = 0; i < options.size() && i < static_cast<std::size_t>(kOptionRows); ++i) {
    std::string text = options[i].prompt;
    text.resize(width, ' ');
    prompts.push_back({kFirstRow + static_cast<int>(i), kPromptColumn, std::move(text), ""});
  }
  return prompts;
}

void draw_menu(Context& ctx, const std::vector<Prompt>& prompts) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.say(24, 0, kMessage);
  C_EXPLODE(rt, kTop, kLeft, kBottom, kRight, {}, {}, kExplodePause);
  C_BCENTER(rt, kTitleRow, kLeft, kRight, {}, "Station Options");
  con.frame(kLineRow, kLeft + 2, kLineRow, kRight - 2, kFrameSingle);
  for (const Prompt& p : prompts) con.say(p.row, p.col, p.text);
}

}  // namespace

const std::vector<StationOption>& station_options() {
  static const std::vector<StationOption> options = {
      {" Journal ", journal_screen},
      {" Answers from modem ", modem_answers_screen},
      {" Missed pages ", missed_pages_options},
      {" Self-test page ", self_test_screen},
      {" Holidays ", holiday_screen},
  };
  return options;
}

void station_options_menu(Context& ctx) {
  Console& con = ctx.rt.con;
  const SavedScreen under = con.save();
  const std::string colours = con.colour();
  const int help_before = ctx.st.HELPME;
  const std::vector<Prompt> prompts = menu_prompts();
  int choice = 1;
  for (;;) {
    con.set_colour(kColours);
    ctx.st.HELPME = kHelpTopic;
    draw_menu(ctx, prompts);
    choice = menu_to(ctx.rt, prompts, choice);
    if (choice == 0) break;
    station_options()[static_cast<std::size_t>(choice - 1)].run(ctx);
    con.restore(under);
    if (ctx.st.LOOPER != 1) break;  // a settings save the operator gave up ends the run
  }
  ctx.st.HELPME = help_before;
  con.set_colour(colours);
  con.restore(under);
}

}  // namespace zp
