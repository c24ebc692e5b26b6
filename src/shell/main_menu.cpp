/*
 * Puts up the main menu, runs what the operator picks and provides the keyboard lock. Each call of
 * main_menu_pass repaints the whole screen, offers the prompts built from kMainPrompts and
 * dispatches on the number that menu_to gives back. Two things carry over between passes: st.IX2,
 * the prompt to open on, and the MenuFlag that the caller owns. Terminate alone yields false,
 * which ends the caller's loop. ZULPROGCOP stands apart from that path: it saves the screen, loops
 * until the second password matches the first, and puts the screen back.
 */
#include "shell/main_menu.h"

#include <vector>

#include "datafiles/datafiles.h"
#include "groups/groups.h"
#include "modem/setup.h"
#include "options/missed_pages_screen.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "screens/browse.h"
#include "service/service.h"
#include "shell/colours.h"
#include "shell/menu_flag.h"
#include "ui/windows.h"

namespace zp {

// The order is tied to the switch in main_menu_pass: the first entry is case 1, the sixth is
// Terminate. Lead, message and trail add up to 80 columns, so a changed message needs new blanks:
// 30 + 24 + 26 for Data Files.
const MainPrompt kMainPrompts[6] = {
    {9, " Activate Service ", "Scan entries and dial Pagers as required", 23, 17},
    {10, " Pagers Database  ", "Pager owners, phone numbers, date and time to page person", 13, 10},
    {11, "  Software Setup  ", "COM port of Modem, tones, graphics, etc..", 22, 17},
    {12, "    Data Files    ", "Backup, restore, cleanup", 30, 26},
    {13, "  Paging Groups   ", "Define Tag groups and numbers", 27, 24},
    {15, "    Terminate     ", "", 0, 0},
};

namespace {
constexpr int kPromptColumn = 31;
constexpr const char* kNotice = "(c) Zulmark Software - Automated Numeric Paging";

std::vector<Prompt> main_prompts() {
  std::vector<Prompt> prompts;
  for (const auto& p : kMainPrompts) {
    std::string message;
    if (*p.message) message = std::string(p.lead, ' ') + p.message + std::string(p.trail, ' ');
    prompts.push_back({p.row, kPromptColumn, p.text, message});
  }
  return prompts;
}

void draw_menu_screen(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  // The stripes go down first because they fill all 25 rows. Row 24 is then blanked again for the
  // prompt messages, and the boxes are laid over the pattern.
  STRIPS(ctx);
  ctx.st.HELPME = 1;
  con.set_colour("W/N");
  con.clear_region(24, 0, 24, 79);
  con.set_colour("W/R");
  C_EXPLODE(rt, 1, 2, 4, 77, {}, {}, 25, 2);
  C_EXPLODE(rt, 8, 29, 16, 50, {}, {}, 25, 2);
  con.set_colour("W+/R");
  con.say(2, 24, "ZULMARK ZULPAGE TM 2.1s");
  con.set_colour("W/R");
  con.say(3, 18, kNotice);
}
}  // namespace

bool STRIPS(Context& ctx) {
  Console& con = ctx.rt.con;
  const std::string saved = con.colour();
  const std::string line(80, '\xCE');
  con.set_colour("B+");
  for (int r = 0; r <= 24; r += 2) con.say(r, 0, line);
  con.set_colour("B");
  for (int r = 1; r <= 23; r += 2) con.say(r, 0, line);
  con.set_colour(saved);
  return true;
}

// The flag lives for this one pass, so nothing it has read is kept for the next.
bool main_menu_pass(Context& ctx) {
  MenuFlag flag;
  return main_menu_pass(ctx, flag);
}

bool main_menu_pass(Context& ctx, MenuFlag& flag) {
  State& st = ctx.st;
  draw_menu_screen(ctx);
  const std::vector<Prompt> prompts = main_prompts();
  for (const auto& p : prompts) ctx.rt.con.say(p.row, p.col, p.text);
  if (st.NONSTOP == 0) draw_menu_flag(ctx, flag.lines(ctx));
  // With NONSTOP set nobody is asked: prompt 1 is taken without calling menu_to.
  const int choice = st.NONSTOP == 0 ? menu_to(ctx.rt, prompts, st.IX2, "IX2") : 1;
  st.IX2 = choice;
  ctx.rt.con.clear();
  switch (choice) {
    case 1:
      ctx.rt.con.clear();
      // What fell due while no service ran is shown to the operator as the
      // service starts (a NON-STOP start applies the policies instead).
      PAGESERVIC(ctx, missed_pages_screen);
      break;
    case 2:
      ctx.rt.con.set_colour("N/BG");
      MAINPAGE(ctx);
      // Set again after the call, so the next pass opens here whatever the screen left in IX2.
      st.IX2 = 2;
      break;
    case 3:
      st.HELPME = 15;
      ZULSETUP(ctx);
      break;
    case 4:
      st.HELPME = 16;
      DATAFILES(ctx);
      st.IX2 = 4;
      break;
    case 5:
      st.HELPME = 17;
      GROUPLIST(ctx);
      st.IX2 = 5;
      break;
    case 6:
      return false;
    default:
      break;  // Esc: the menu is drawn again on prompt 1
  }
  return true;
}

bool ZULPROGCOP(Context& ctx, const std::string&, int, const std::string&) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  con.clear();
  Value THEEPASS = Value::text(std::string(10, ' '));
  Value THEEPASS2 = Value::text(std::string(10, ' '));
  auto read_password = [&](Value& target, const char* name) {
    con.say(1, 1, "Password:");
    Form form(rt);
    Field f = field_on(1, 11, name, target);
    f.masked = true;
    form.add(std::move(f));
    form.read("ZULPROGCOP");
  };
  read_password(THEEPASS, "THEEPASS");
  con.set_colour("W");
  con.clear();
  for (;;) {
    con.say(1, 1, "*", colour_attr("W*"));
    const int k = rt.inkey_until(-1);  // nothing but a key changes this screen
    if (k != 27) continue;  // every other key is thrown away
    con.set_colour("W");
    // Every attempt starts from a blank field: the mask hides what a wrong
    // attempt left, so it could not be typed over knowingly.
    THEEPASS2 = Value::text(std::string(10, ' '));
    read_password(THEEPASS2, "THEEPASS2");
    // A mismatch clears the screen and goes back to the asterisk, where Esc asks again.
    if (THEEPASS.str() == THEEPASS2.str()) break;
    con.clear();
  }
  ZULCOLORS(ctx);
  con.restore(saved);
  return true;
}

}  // namespace zp
