// The batch dialer of the browse screen's " Calls ": the operator marks
// groups in the group menu, confirms, and every member of each marked group
// is paged with that group's return number (BATCHDIAL), group after group
// in number order, each group's pass running over the table in its current
// order from the first record. Esc during a pass ends that group's pass
// only. Nothing is written to the records; the pointer is left on the first
// record after a confirmed run.
//
// A member without a pager number is passed over by BATCHDIAL: "Dialing: "
// and the name at row 23 with "No pager number to dial" beside it, and none
// of the call's waits or its hang-up.
//
// A group that is not marked, or whose return number is blank, pages nobody,
// so its pass is not walked at all: on a large table an empty walk of every
// unmarked group, with its key look after each record, would hold the
// station for a long time and page no one.
#include "groups/group_menu.h"
#include "groups/groups.h"
#include "modem/pager_call.h"
#include "runtime/xbase/work_area.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "ui/ask.h"

namespace zp {

namespace {

using Selection = std::array<bool, kTagGroups>;

void draw_screen(Context& ctx) {
  Console& con = ctx.rt.con;
  con.say(1, 28, "Batch Phone Call Dialer");
  con.frame(8, 47, 16, 75, kFrameSingle);
  static const char* const kHelp[] = {" To dial a group or set", "of groups, highlight the",
                                      " name of the group using", "the arrow keys, the press",
                                      "ENTER when you are ready."};
  for (int i = 0; i < 5; ++i) con.say(10 + i, 49, kHelp[i]);
  con.say(23, 29, "  Press ESC to Continue");
}

Selection select_groups(Context& ctx) {
  Selection selected{};
  int group = 1;
  while ((group = group_menu(ctx, group)) != 0) {
    bool& mark = selected[static_cast<std::size_t>(group - 1)];
    mark = !mark;
    ctx.rt.con.say(group_row(group), kGroupMarkColumn, mark ? "Dial" : "    ");
    ctx.rt.tone(1000, 1);
  }
  return selected;
}

// A step of the engine; false (and the fault shown) when it failed, which
// ends the pass.
bool stepped(Context& ctx, const DbStatus& s) {
  if (s) return true;
  show_store_fault(ctx, s.message);
  return false;
}

// One group's pass from the first record: each member is paged; after
// every record a key is looked at, and Esc ends the pass.
void dial_group(Context& ctx, int group) {
  WorkArea& area = ctx.areas.current();
  const std::string number = ctx.st.mo.MOTAG[static_cast<std::size_t>(group - 1)];
  const std::string member_field = numbered("PAGE_TAG", group);
  if (!stepped(ctx, area.go_top())) return;
  // Every record is followed by a key look (and a member by a call): each
  // batch of the walk is one record's step, let go before them.
  BatchedWalk walk(area);
  while (!area.eof()) {
    walk.pause();
    if (area.get(member_field).num() == 1) {
      ctx.rt.con.say(3, 1, "Group..:" + group_name(ctx, group));
      ctx.st.NUMBERT = Value::text(number);
      const DialAs as(ctx, DialTag{"BATCH", rtrim(area.get("NAME").str()), group, group_name(ctx, group), 0, false});
      BATCHDIAL(ctx, pager_line(ctx));
    }
    if (ctx.rt.inkey(0) == 27) break;
    if (!stepped(ctx, area.skip(1))) return;
  }
}

void dial_groups(Context& ctx, const Selection& selected) {
  Console& con = ctx.rt.con;
  WorkArea& area = ctx.areas.current();
  con.clear();
  stepped(ctx, area.go_top());
  con.say(1, 1, "Batch dialing:");
  for (int n = 1; n <= kTagGroups; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    if (selected[i] && !rtrim(ctx.st.mo.MOTAG[i]).empty()) dial_group(ctx, n);
  }
  stepped(ctx, area.go_top());
}

}  // namespace

bool batch_dialer(Context& ctx) {
  Console& con = ctx.rt.con;
  const SavedScreen saved = con.save();
  con.clear();
  ctx.st.HELPME = 13;
  draw_screen(ctx);
  const Selection selected = select_groups(ctx);
  if (ZULASK(ctx.rt, ctx.st.SPEAK) == 1 && ctx.areas.current().used()) dial_groups(ctx, selected);
  con.restore(saved);
  return true;
}

}  // namespace zp
