#include "screens/browse.h"

#include <array>
#include <string>
#include <vector>

#include "groups/groups_links.h"
#include "modem/command_layer.h"
#include "platform/cells.h"
#include "reports/reports_links.h"
#include "runtime/widgets/menu.h"
#include "screens/address.h"
#include "screens/browse_commands.h"
#include "screens/wake_holiday.h"
#include "screens/browse_layout.h"
#include "screens/entry_edit.h"
#include "screens/locate.h"
#include "screens/manual_paging.h"
#include "screens/wakeup.h"
#include "service/service_links.h"
#include "store/pager_store.h"
#include "tools/effects.h"
#include "ui/cell_routines.h"

namespace zp {

namespace {

// One choice of the command bar: its place, its message on row 24, the help
// topic it sets (0: it keeps the bar's), whether it works on the current
// record (and so first makes sure there is one), and what it does.
struct BarCommand {
  int row;
  int col;
  const char* text;
  const char* message;
  int help;
  bool needs_record;
  bool (*run)(Context&);
};

const std::array<BarCommand, 15> kBar = {{
    {21, 1, " FF ", "Forward", 0, false, [](Context& c) { ZULVIEW(c); return true; }},
    {21, 5, " Rew ", "Backward", 0, false, [](Context& c) { ZULBACKUP(c); return true; }},
    {21, 10, " Add ", "Add a new person to the database", 0, false,
     [](Context& c) { return edit_entry(c, true); }},
    {21, 15, " Edit ", "Change person's information", 0, true,
     [](Context& c) { return edit_entry(c, false); }},
    {21, 21, " Delete ", "Erase a person from the database", 0, true, delete_person},
    {21, 29, " Page ", "Dial a pager and send return number", 6, true, page_entry},
    {21, 35, " Reports ", "Print a list of entries", 7, false, reports_command},
    {21, 44, " Status ", "Change page status to 1 or 0", 8, true, toggle_status},
    {21, 52, " Locate ", "Find specific data", 9, false, locate_record},
    {21, 60, " Wakeup ", "Wake-up calls specifications per day", 10, true, wakeup_calls},
    {21, 68, " Groups ", "Tag Group Memberships for this person", 11, true, group_memberships},
    {22, 1, " Calls ", "Dial batch calls to a group(s)", 13, false, batch_dialer},
    {22, 8, " Home ", "Home address information & other phone numbers", 0, true, ADDRESS},
    {22, 14, " Manual ",
     "Manual paging allows you to enter the pager number and/or return number", 14, false,
     manual_page},
    {22, 22, " Tel-Bug ",
     "Dials pager of stubborn person every 2 minutes for up to 18 minutes (9 calls)", 0, true,
     tel_bug},
}};

constexpr int kBarHelp = 2;

// The prompts of the bar, each message padded to the width of the row so
// that it covers the one before.
const std::vector<Prompt>& bar_prompts() {
  static const std::vector<Prompt> prompts = [] {
    std::vector<Prompt> p;
    for (const BarCommand& c : kBar) {
      std::string message = c.message;
      message.resize(kCols, ' ');
      p.push_back({c.row, c.col, c.text, message});
    }
    return p;
  }();
  return prompts;
}

void bind_browse_keys(Context& ctx) {
  Runtime& rt = ctx.rt;
  rt.bind_key(C_ALT("O"), [&ctx](const std::string&, int, const std::string&) { ZULPRINTER(ctx); });
  rt.bind_key(C_ALT("H"), [&ctx](const std::string&, int, const std::string&) { HANGUP(ctx); });
  rt.bind_key(C_ALT("A"), [&ctx](const std::string&, int, const std::string&) { AUTOPICK(ctx); });
  rt.bind_key(C_ALT("W"), [&ctx](const std::string&, int, const std::string&) { WAKE_HOLIDAY(ctx); });
}

// Steps 3 to 5 of a pass: the record as the file holds it now (another
// station may have changed it since the last pass), the auto-paging pass,
// and the screen drawn from the record. Gives the colour that was current
// when the drawing began (the entry colour), which the commands run in.
std::string draw_pass(Context& ctx) {
  Console& con = ctx.rt.con;
  WorkArea& area = ctx.areas.current();
  if (area.used() && !area.eof()) area.refresh();
  MEMDEC(ctx);
  if (ctx.st.AUTOPAGE == 1) {
    const SavedScreen saved = con.save();
    AUTOPAGES(ctx);
    con.restore(saved);
  }
  const std::string entry_colour = con.colour();
  REFRESH(ctx);
  con.set_colour("B/BG");
  con.frame(1, 1, 3, 78, kFrameSingle);
  show_record(ctx);
  return entry_colour;
}

// Esc on the bar: the closing effect, every table closed, Alt+A and Alt+W
// free again.
void leave_browse(Context& ctx) {
  ctx.rt.con.set_colour("W");
  ZUL_TV_OFF(ctx, 1, 50);
  ctx.close_tables();
  ctx.rt.unbind_key(C_ALT("A"));
  ctx.rt.unbind_key(C_ALT("W"));
}

}  // namespace

void AUTOPICK(Context& ctx) {
  ctx.st.AUTOPAGE = ctx.st.AUTOPAGE == 1 ? 0 : 1;
  ctx.rt.tone(100, 1);
}

bool browse_pass(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  State& st = ctx.st;
  con.clear();
  bind_browse_keys(ctx);
  st.HELPME = kBarHelp;
  const std::string entry_colour = draw_pass(ctx);
  con.set_colour("N/BG");
  MATRIX(ctx);
  const int choice = menu_to(rt, bar_prompts(), st.IX, "IX");
  con.set_colour(entry_colour);
  if (choice == 0) {
    // IX keeps the last command, so the bar opens on it at the next visit.
    leave_browse(ctx);
    return false;
  }
  st.IX = choice;
  const BarCommand& command = kBar[static_cast<std::size_t>(choice - 1)];
  if (command.help) st.HELPME = command.help;
  if (!command.needs_record || has_current_record(ctx)) command.run(ctx);
  if (ctx.st.LOOPER == 0) {
    // The operator chose Quit in the run-time error window: the program ends.
    leave_browse(ctx);
    return false;
  }
  return true;
}

bool MAINPAGE(Context& ctx) {
  ctx.rt.con.clear();
  switch (open_pager_table(ctx)) {
    case PagerOpen::Ready: break;
    case PagerOpen::Busy:
    case PagerOpen::TableFault:  // unattended opens only; the table is closed
      return true;
    case PagerOpen::IndexMissing:
    case PagerOpen::IndexHeld:
      show_index_missing(ctx);
      return true;
    case PagerOpen::Quit:
      ctx.close_tables();
      ctx.st.LOOPER = 0;
      return true;
  }
  while (browse_pass(ctx)) {
  }
  return true;
}

}  // namespace zp
