// The screens that stand in front of the program while the operator is
// away: the sleeping screen and the clock window. Both look at the keyboard
// as busy work (bare polls: no hot keys run inside them); the clock window
// sleeps between its looks until the next second or a key.
#include "shell/idle_screens.h"

#include "runtime/values/value.h"
#include "shell/colours.h"
#include "sys/date_routines.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr const char* kSleeping = "Zulmark program is sleeping";
constexpr int kSleepLastCol = 50;   // the line starts again at column 0 past this
constexpr double kSleepTicks = 20;  // how long the line stands at each row
constexpr std::size_t kDayWidth = 9;  // "Wednesday", the longest name

}  // namespace

bool ZULSLEEP(Context& ctx, const std::string&, int, const std::string&) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.set_colour("W");
  const SavedScreen saved = con.save();
  con.clear();
  con.set_colour("W*");
  const std::string blanks(std::string_view(kSleeping).size() + 1, ' ');
  int x = 0;
  for (;;) {
    for (int r = 1; r <= 23; ++r) {
      if (++x > kSleepLastCol) x = 0;
      if (rt.inkey(0) != 0) {
        ZULCOLORS(ctx);
        con.restore(saved);
        return true;
      }
      con.say(r, x, kSleeping);
      rt.pause_ticks(kSleepTicks);
      con.say(r, x, blanks);
    }
  }
}

bool ZULTIME24(Context& ctx, const std::string&, int, const std::string&) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  ZULFALLWIN(rt, 4, 10, 10, 30, 100, 255, 1);
  con.cursor_on(false);
  con.say(6, 12, "Date:");
  con.say(7, 12, "Time:");
  con.say(8, 12, "Day :");
  do {
    con.say(6, 18, rt.today_text());
    con.say(7, 18, rt.time_text());
    con.say(8, 18, pad_right(weekday_name(rt.today().weekday()), kDayWidth));
  } while (rt.inkey_until(rt.next_second_ms()) == 0);
  con.cursor_on(true);
  ctx.st.I = 1;
  con.restore(saved);
  return true;
}

}  // namespace zp
