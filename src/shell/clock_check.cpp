// The clock confirmation screen: rows and texts of the check, the running
// clock loops, and the form that takes the corrected date and time.
#include "shell/clock_check.h"

#include "runtime/widgets/form.h"
#include "sys/date_routines.h"

namespace zp {

namespace {

// Rewrites the date and time on every look at the keyboard until a key
// comes, so the clock runs on the screen. Between two looks the program
// sleeps until the clock's next second or a key; the look serves no hot
// keys. Gives the key.
template <typename Show>
int run_clock_until_key(Runtime& rt, Show show) {
  for (;;) {
    show();
    if (const int key = rt.inkey_until(rt.next_second_ms())) return key;
  }
}

// The number of the two characters at `pos` (0 when the text is shorter).
int text_number(const std::string& text, std::size_t pos) {
  return pos < text.size() ? static_cast<int>(val(text.substr(pos, 2))) : 0;
}

}  // namespace

bool time_text_acceptable(const std::string& text) {
  return text.size() == 8 && text >= "00:00:00" && text <= "23:59:59" &&
         text_number(text, 3) < 60 && text_number(text, 6) < 60;
}

bool CHKDATE(Context& ctx, int /*language*/) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  ctx.st.LOOPER = 1;
  con.say(0, 28, "SYSTEM DATE & TIME CHECK");
  con.say(2, 1, "The system date and time are very critical in this program.  Please be 100%");
  con.say(3, 1, "sure that the following date and time are correct.");
  con.say(7, 1, "Your computer reports:");
  con.cursor_on(false);
  const int key = run_clock_until_key(rt, [&] {
    con.say(9, 1, "Today's Date: " + rt.today_text());
    con.say(10, 1, "Current Time: " + rt.time_text());
    con.say(13, 1, "If this information is correct,   press the letter:   Y");
    con.say(14, 1, "If this information is incorrect, press any other key");
  });
  con.cursor_on(true);
  if (key == 'Y' || key == 'y') return false;

  con.clear_region(9, 1, kRows - 1, kCols - 1);
  Value dates = Value::date(rt.today());
  Value times = Value::text(rt.time_text().substr(0, 8));
  con.say(9, 1, "Enter correct information.  Program will use this data and fix system clock.");
  con.say(11, 1, "Today's Date: ");
  con.say(12, 1, "Current Time: ");
  con.say(12, 28, "(24 hour format 00:00:00-23:59:59)");
  {
    Form form(rt);
    form.add(field_on(11, 16, "DATES", dates));
    form.add(field_on(12, 16, "TIMES", times, "##:##:##",
                      [](const Value& v) { return time_text_acceptable(v.str()); }));
    form.read("CHKDATE");
  }

  int year, month, day;
  dates.dat().to_ymd(year, month, day);
  const bool date_taken = !C_SYSDATE(ctx.rt.clock, month, day, year).is_logical();
  const std::string& t = times.str();
  const bool time_taken =
      !C_SYSTIME(ctx.rt.clock, text_number(t, 0), text_number(t, 3), text_number(t, 6), 0).is_logical();

  rt.tone(300, 1);
  con.say(14, 1, date_taken && time_taken
                     ? "Changes performed."
                     : "Changes NOT performed: the system refused the new date or time.");
  con.say(16, 1, "New settings:");
  con.say(17, 1, "(press any key to continue)");
  con.cursor_on(false);
  run_clock_until_key(rt, [&] {
    con.say(16, 35, rt.today_text());
    con.say(17, 35, rt.time_text());
  });
  con.cursor_on(true);
  return true;
}

}  // namespace zp
