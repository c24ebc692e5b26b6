// The wake-up screen. Its steps, in order: the explanation, the begin date,
// what to send, the day menu (each toggle written at once), then one time
// form per selected day, Monday first. The record stays locked from the
// first step to the last; Esc ends neither the menus nor the forms, so the
// screen is left only through " Done " and the time forms.
#include "screens/wakeup.h"

#include <array>

#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "screens/clock_time.h"
#include "screens/record_write.h"
#include "store/navigation.h"
#include "store/pager_fields.h"
#include "store/pager_record.h"
#include "store/record_lock.h"

namespace zp {

namespace {

constexpr int kWakeupCommand = 10;  // " Wakeup " on the browse screen's bar
constexpr int kWakeupHelp = 10;
constexpr const char* kDateAndTime = "DATE & TIME";
constexpr int kNumberWidth = 20;    // WAKENUMB
constexpr int kDone = kWeekdays + 1;

// One weekday: its choice in the day menu, the column of its Yes/No mark and
// the prompt of its time form (all prompts of one length, so the time field
// stands at one place).
struct Weekday {
  const char* choice;
  int choice_col;
  int mark_col;
  const char* time_prompt;
};
constexpr std::array<Weekday, kWeekdays> kDays = {{
    {" Monday ", 1, 2, "Enter Wake-Up time for Monday   : "},
    {" Tuesday ", 9, 10, "Enter Wake-Up time for Tuesday  : "},
    {" Wednesday ", 18, 19, "Enter Wake-Up time for Wednesday: "},
    {" Thursday ", 29, 30, "Enter Wake-Up time for Thursday : "},
    {" Friday ", 39, 40, "Enter Wake-Up time for Friday   : "},
    {" Saturday ", 47, 48, "Enter Wake-Up time for Saturday : "},
    {" Sunday ", 57, 58, "Enter Wake-Up time for Sunday   : "},
}};
constexpr int kMenuRow = 18;
constexpr int kMarkRow = 19;
constexpr int kTimeRow = 16;
constexpr int kTimeCol = 1 + 34 + 1;  // one column after the prompt

// The first two lines are longer than a row; the screen cuts them at its
// right edge.
constexpr const char* kExplanation[] = {
    "The call is activated through the Automatic Service on the date and time specified below.  "
    "The date for to",
    "begin the Wake-Up calls must be a date greater than or equal to today's date.  You can "
    "specify the days of",
    "the week in which to activate the Wake-Up call and the time for that day.",
};

bool begins_with_date_and_time(const Value& v) { return v.str().rfind(kDateAndTime, 0) == 0; }

int day_flag(WorkArea& area, int day) {
  return static_cast<int>(area.get(numbered("WD", day)).num());
}

const char* mark(bool on) { return on ? "Yes" : "No "; }

// Begin date and what to send; both written to the record afterwards.
void ask_date_and_number(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  WorkArea& area = ctx.areas.current();
  Value MWAKEDATE = area.get("WAKEDATE");
  Value MWAKENUMB = area.get("WAKENUMB");

  con.say(12, 1, "Date to begin :");
  {
    Form form(rt);
    form.add(field_on(12, 18, "MWAKEDATE", MWAKEDATE));
    form.read("WAKEUP");
  }
  con.say(14, 1, "Send what?:");
  const int what = menu_to(rt, {{14, 20, " A Number ", ""}, {14, 30, " System Date & Time ", ""}},
                           1, "I");
  con.clear_region(14, 0, kRows - 1, kCols - 1);
  if (what == 1) {
    MWAKENUMB = area.get("WAKENUMB");
    if (begins_with_date_and_time(MWAKENUMB))
      MWAKENUMB = Value::text(std::string(kNumberWidth, ' '));
    con.say(14, 1, "Number to send:");
    Form form(rt);
    form.add(field_on(14, 18, "MWAKENUMB", MWAKENUMB, std::string(kNumberWidth, '!')));
    form.read("WAKEUP");
  } else if (what == 2) {
    MWAKENUMB = Value::text(kDateAndTime);
  }
  con.say(16, 1, "Select the days that the Wake-Up calls will be made:");
  write_fields(ctx, {{"WAKEDATE", MWAKEDATE}, {"WAKENUMB", MWAKENUMB}});
}

// The day menu until " Done ": a day chosen turns its flag over in the
// record at once; Esc does nothing.
void choose_days(Context& ctx) {
  Runtime& rt = ctx.rt;
  WorkArea& area = ctx.areas.current();
  std::vector<Prompt> prompts;
  for (const Weekday& d : kDays) prompts.push_back({kMenuRow, d.choice_col, d.choice, ""});
  prompts.push_back({kMenuRow, 67, " Done ", ""});
  for (int n = 1; n <= kWeekdays; ++n)
    rt.con.say(kMarkRow, kDays[n - 1].mark_col, mark(day_flag(area, n) == 1));

  int choice = 1;
  for (;;) {
    std::array<int, kWeekdays> D{};
    for (int n = 1; n <= kWeekdays; ++n) D[n - 1] = day_flag(area, n);
    choice = menu_to(rt, prompts, choice, "I");
    rt.tone(400, 1);
    if (choice == kDone) return;
    if (choice == 0) continue;
    const bool on = D[choice - 1] == 0;
    rt.con.say(kMarkRow, kDays[choice - 1].mark_col, mark(on));
    write_fields(ctx, {{numbered("WD", choice), Value::number(on ? 1 : 0)}});
  }
}

// One time form per selected day; then all seven times written back (those
// of the days not selected as they were).
void ask_times(Context& ctx) {
  Runtime& rt = ctx.rt;
  WorkArea& area = ctx.areas.current();
  std::array<int, kWeekdays> D{};
  std::array<Value, kWeekdays> times;  // MWMON .. MWSUN
  for (int n = 1; n <= kWeekdays; ++n) {
    D[n - 1] = day_flag(area, n);
    times[n - 1] = area.get(kWakeTimeFields[n - 1]);
  }
  rt.con.clear();
  rt.con.say(1, 1, "Enter the time you would like the program to call on the specified day.");
  for (int n = 1; n <= kWeekdays; ++n) {
    if (D[n - 1] != 1) continue;
    rt.con.say(kTimeRow, 1, kDays[n - 1].time_prompt);
    Form form(rt);
    form.add(field_on(kTimeRow, kTimeCol, std::string("MW") + (kWakeTimeFields[n - 1] + 1),
                      times[n - 1], "##:##",
                      [](const Value& v) { return is_clock_time(v.str()); }));
    form.read("WAKEUP");
  }
  std::vector<std::pair<std::string, Value>> values;
  for (int n = 1; n <= kWeekdays; ++n) values.emplace_back(kWakeTimeFields[n - 1], times[n - 1]);
  write_fields(ctx, values);
}

}  // namespace

bool wakeup_calls(Context& ctx) {
  Runtime& rt = ctx.rt;
  if (has_current_record(ctx) && ZULRECLOCK(ctx, ctx.st.SPEAK)) {
    MEMDEC(ctx);  // the working copy follows the record as locked
    const ConfirmFor confirm(rt.set, true);
    ctx.st.HELPME = kWakeupHelp;
    const SavedScreen saved = rt.con.save();
    rt.con.clear();
    for (int i = 0; i < 3; ++i) rt.con.say(1 + i, 1, kExplanation[i]);
    ask_date_and_number(ctx);
    choose_days(ctx);
    ask_times(ctx);
    ctx.areas.current().unlock();
    rt.con.restore(saved);
    ctx.st.IX = kWakeupCommand;
  }
  return true;
}

}  // namespace zp
