#include "screens/browse_commands.h"

#include "modem/pager_call.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "reports/reports_links.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "screens/record_write.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "tools/help_viewer.h"
#include "ui/cell_routines.h"

namespace zp {

namespace {

constexpr const char* kDeletePicture = "DELPAGE.DGP";
constexpr int kPromptRow = 24;

void clear_prompt_row(Console& con) { con.clear_region(kPromptRow, 0, kPromptRow, kCols - 1); }

// The picture's answer: deletes the record on Y or y. False when the lock
// was refused (the record stays current and nothing sounds).
bool answer_picture(Context& ctx, int key) {
  if (key != 'Y' && key != 'y') return true;
  WorkArea& area = ctx.areas.current();
  DbStatus s = area.lock_record();
  if (s.code == DbCode::LockFailed) return false;
  if (s.ok()) {
    s = area.delete_record();
    const DbStatus released = area.unlock();
    if (s.ok()) s = released;
  }
  if (s.ok()) s = area.skip(1);
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
    return true;
  }
  ctx.rt.tone(500, 2);
  return true;
}

// The question as a picture; false when it could not be shown (no picture
// kit, no file, a file that cannot be decoded), and nothing was asked.
bool picture_delete(Context& ctx) {
  const std::string path = resolve(ctx.dir, kDeletePicture);
  if (!ctx.pictures || !file_exists(path) || !ctx.pictures->show(path)) return false;
  // A bare key read: no hot key may draw on the text screen behind the picture.
  const int key = ctx.rt.inkey(-1);
  const bool locked = answer_picture(ctx, key);
  ctx.pictures->text_mode();
  if (!locked) ZULNOUSE(ctx, "CAN NOT LOCK", ctx.st.SPEAK);
  return true;
}

}  // namespace

void ask_entry_number(Context& ctx, int col, const std::string& prompt, const std::string& var,
                      int& value, int least) {
  Runtime& rt = ctx.rt;
  const ConfirmFor confirm(rt.set, true);
  rt.con.say(kPromptRow, col, prompt);
  Value typed = Value::number(value);
  {
    Form form(rt);
    form.add(field_on(kPromptRow, col + static_cast<int>(prompt.size()), var, typed, "#",
                      [least](const Value& v) { return v.num() >= least; }));
    form.read("MAINPAGE");
  }
  value = static_cast<int>(typed.num());
}

bool delete_person(Context& ctx) {
  Runtime& rt = ctx.rt;
  if (C_GETVIDEO(rt) <= 1) {
    ctx.st.HELPME = 5;
    return ZULDELETE(ctx, ctx.st.SPEAK);
  }
  rt.unbind_key(key::kF1);
  const bool asked = picture_delete(ctx);
  rt.bind_key(key::kF1, [&ctx](const std::string& p, int l, const std::string& v) {
    HELPME(ctx, p, l, v);
  });
  if (!asked) {
    ctx.st.HELPME = 5;
    ZULDELETE(ctx, ctx.st.SPEAK);
  }
  return true;
}

bool page_entry(Context& ctx) {
  State& st = ctx.st;
  Console& con = ctx.rt.con;
  st.PAGE4ME = 0;
  clear_prompt_row(con);
  ask_entry_number(ctx, 1, "Page which entry # ? (1-9 or 0 to cancel): ", "PAGE4ME", st.PAGE4ME,
                   0);
  clear_prompt_row(con);
  if (st.PAGE4ME > 0) {
    const std::string return_number =
        ctx.areas.current().get(numbered("SENDPHONE", st.PAGE4ME)).str();
    clear_prompt_row(con);
    const DialAs as(ctx, DialTag{"PAGE", rtrim(ctx.areas.current().get("NAME").str()), st.PAGE4ME, "", 0, false});
    DIAL(ctx, pager_line(ctx), return_number);
  }
  con.clear();
  return true;
}

bool toggle_status(Context& ctx) {
  State& st = ctx.st;
  Console& con = ctx.rt.con;
  clear_prompt_row(con);
  ask_entry_number(ctx, 0, "Which entry? (1-9):", "WHICHONE", st.WHICHONE, 1);
  if (ZULRECLOCK(ctx, st.SPEAK)) {
    // The lock read the record again: the toggle starts from what another
    // station may have written meanwhile.
    MEMDEC(ctx);
    WorkArea& area = ctx.areas.current();
    const std::string field = numbered("DIALED", st.WHICHONE);
    write_fields(ctx, {{field, Value::number(area.get(field).num() == 0 ? 1 : 0)}});
    // Released as soon as it is written, so no other station's service or
    // editor waits on an idle browse screen.
    area.unlock();
  }
  clear_prompt_row(con);
  return true;
}

bool reports_command(Context& ctx) {
  report_menu(ctx);
  ctx.rt.con.clear();
  const DbStatus s = ctx.areas.current().go_top();
  if (!s.ok()) show_store_fault(ctx, s.message);
  return true;
}

}  // namespace zp
