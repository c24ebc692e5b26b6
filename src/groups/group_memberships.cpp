// The membership screen of the browse screen's " Groups ": the 18 groups
// with "Member" or "Not a member" beside each; Enter on a group toggles the
// current record's PAGE_TAGn at once.
//
// The record is locked (ZULRECLOCK, which reads it again from the file)
// before anything is shown and stays locked until Esc, so the marks shown
// are what the file holds and every toggle is written while no other
// station can change the record. A refused lock opens nothing and changes
// nothing; a record that another station deleted meanwhile says "No record
// selected" and is not edited.
#include "groups/group_menu.h"
#include "groups/groups.h"
#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr const char* kMember = "Member      ";
constexpr const char* kNotMember = "Not a member";

void draw_screen(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  ctx.st.HELPME = 11;
  con.say(1, 30, "Tag Group Membership");
  con.say(2, 22, "Batch phone calls to a group of people.");
  con.frame(3, 5, 3, 74, kFrameDouble);
  con.frame(8, 47, 16, 75, kFrameSingle);
  static const char* const kHelp[] = {" To assign this person to", "  a group, highlight the",
                                      " name of the group using", "the arrow keys, the press",
                                      "ENTER. To exit, press ESC"};
  for (int i = 0; i < 5; ++i) con.say(10 + i, 49, kHelp[i]);
  con.say(24, 29, "Press ESC to Exit and Save");
}

// 1 when the record's PAGE_TAGn says member; any other value is not.
int membership(Context& ctx, int group) {
  return ctx.areas.current().get(numbered("PAGE_TAG", group)).num() == 1 ? 1 : 0;
}

void show_mark(Context& ctx, int group, int flag) {
  ctx.rt.con.say(group_row(group), kGroupMarkColumn, flag == 1 ? kMember : kNotMember);
}

// Writes the membership into the record at once; on a failed write the
// fault is shown and the record read again, so the mark shows the file.
int write_membership(Context& ctx, int group, int flag) {
  WorkArea& area = ctx.areas.current();
  DbStatus s = area.put(numbered("PAGE_TAG", group), Value::number(flag));
  if (s) s = area.commit();
  if (s) return flag;
  show_store_fault(ctx, s.message);
  area.refresh();
  return membership(ctx, group);
}

void edit_memberships(Context& ctx) {
  draw_screen(ctx);
  std::array<int, kTagGroups> flags{};
  for (int n = 1; n <= kTagGroups; ++n) {
    flags[static_cast<std::size_t>(n - 1)] = membership(ctx, n);
    show_mark(ctx, n, flags[static_cast<std::size_t>(n - 1)]);
  }
  int group = 1;
  while ((group = group_menu(ctx, group)) != 0) {
    int& flag = flags[static_cast<std::size_t>(group - 1)];
    flag = write_membership(ctx, group, flag == 0 ? 1 : 0);
    show_mark(ctx, group, flag);
    ctx.rt.tone(1000, 1);
  }
}

}  // namespace

bool group_memberships(Context& ctx) {
  Console& con = ctx.rt.con;
  const SavedScreen saved = con.save();
  if (ZULRECLOCK(ctx, ctx.st.SPEAK)) {
    // Read again under the lock: a record deleted meanwhile is not edited.
    if (has_current_record(ctx)) edit_memberships(ctx);
    if (const DbStatus s = ctx.areas.unlock_all(); !s) show_store_fault(ctx, s.message);
  }
  con.restore(saved);
  return true;
}

}  // namespace zp
