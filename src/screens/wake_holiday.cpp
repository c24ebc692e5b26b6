#include "screens/wake_holiday.h"

#include "journal/holiday_edit.h"
#include "journal/holidays.h"
#include "runtime/widgets/menu.h"
#include "store/navigation.h"
#include "ui/windows.h"

namespace zp {

namespace {

const char* rule_name(HolidayRule rule) {
  switch (rule) {
    case HolidayRule::Skip: return "Skip";
    case HolidayRule::Move: return "Move";
    default: return "Ignore";
  }
}

}  // namespace

bool WAKE_HOLIDAY(Context& ctx) {
  if (!has_current_record(ctx)) return true;
  Runtime& rt = ctx.rt;
  WorkArea& area = ctx.areas.current();
  const std::string name = area.get("NAME").str();
  const std::string number = area.get("BEEP_PHONE").str();
  const HolidayRule fallback = holiday_rule(ctx.st.mo.MOWAKEHOL);
  WakeRules rules(ctx.dir, &rt.clock);
  rules.refresh();
  const int start = rules.has_own(name, number)
                        ? 2 + static_cast<int>(rules.rule_for(name, number, fallback))
                        : 1;

  const SavedScreen saved = rt.con.save();
  ZULFALLWIN(rt, 9, 10, 15, 69, 5, 176, 1);
  rt.con.say(10, 12, "Wake-up calls of this person on a holiday:");
  const std::vector<Prompt> prompts = {
      {11, 14, std::string(" As set for all (") + rule_name(fallback) + ") ", ""},
      {12, 14, " Make them ", ""},
      {13, 14, " Skip them ", ""},
      {14, 14, " Move them ", ""},
  };
  const int choice = menu_to(rt, prompts, start);
  if (choice != 0) {
    const HolidayRule chosen = static_cast<HolidayRule>(choice - 2);
    std::string error;
    const HolidayEdit done =
        set_wake_rule(ctx.dir, &rt.clock, name, number, choice == 1 ? nullptr : &chosen, error);
    if (done == HolidayEdit::Busy)
      rt.note_until_key(24, "Wake-up rule being changed at another station");
    else if (done == HolidayEdit::Failed)
      rt.note_until_key(24, "Wake-up rule not saved: " + error);
  }
  rt.con.restore(saved);
  return true;
}

}  // namespace zp
