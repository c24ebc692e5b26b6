#include "screens/manual_paging.h"

#include <cstdio>

#include "modem/delay_menu.h"
#include "modem/manual_dial.h"
#include "modem/pager_call.h"
#include "platform/keys.h"
#include "runtime/widgets/form.h"
#include "store/navigation.h"
#include "store/pager_fields.h"
#include "store/pager_record.h"
#include "ui/ask.h"

namespace zp {

namespace {

constexpr const char* kProc = "MAINPAGE";
constexpr const char* kNumberPicture = "!!!!!!!!!!!!!!!!!!!!";

// Says the text at the row and column and puts an input field directly
// after it.
void say_get(Console& con, Form& form, int row, int col, const std::string& text, Field field) {
  con.say(row, col, text);
  field.row = row;
  field.col = col + static_cast<int>(text.size());
  form.add(std::move(field));
}

// A one-digit count of Tel-Bug (picture "#"), accepted only above 0.
Field count_field(int row, int col, const char* name, int& target) {
  return Field{row, col, name, [&target] { return Value::number(target); },
               [&target](const Value& v) { target = static_cast<int>(v.num()); }, "#",
               [](const Value& v) { return v.num() > 0; }};
}

void clear_row_24(Console& con) { con.clear_region(24, 0, 24, 79); }

std::string two_digits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// A moment of the repeat: the date and the time of day "HH:MM:SS".
struct CallTime {
  Date date;
  std::string time;
  // Later by the date, then by the time text.
  bool after(const CallTime& other) const {
    return date != other.date ? date > other.date : time > other.time;
  }
};

CallTime call_time_of(const DateTime& t) {
  return {Date::from_ymd(t.year, t.month, t.day),
          two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second)};
}

// The next call: two minutes on by ZULMINUTES, whose hour is not wrapped;
// an hour of 24 or more is that hour less 24 on the next day, so a repeat
// that runs past midnight goes on calling.
CallTime next_call(const CallTime& now) {
  CallTime next{now.date, ZULMINUTES(now.time, 2)};
  const int hour = static_cast<int>(val(next.time.substr(0, 2)));
  if (hour >= 24) {
    next.time = two_digits(hour - 24) + next.time.substr(2);
    next.date.jdn += 1;
  }
  return next;
}

// Row 24 while the repeat waits: the time, the next call and the count.
void show_progress(Console& con, const CallTime& now, const CallTime& next, int calls, int of) {
  con.say(24, 1, "Current time: " + now.time);
  con.say(24, 25, "Next Dial at: " + next.time);
  con.say(24, 50, "Dial number   of");
  con.say(24, 62, std::to_string(calls % 10));
  con.say(24, 67, std::to_string(of % 10));
}

// The manual screen and its two numbers, with confirm mode on.
void ask_pager_and_return(Context& ctx, Value& PN, Value& RN) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const ConfirmFor confirm(rt.set, true);
  con.frame(1, 0, 3, 78, kFrameSingle);
  con.say(2, 33, "MANUAL PAGING");
  con.say(5, 1, "Manual paging allows you to dial a pager number without having to add it to");
  con.say(6, 1, "the database.  Please enter the number of the pager you wish to call:");
  Form form(rt);
  say_get(con, form, 9, 12, "Pager number to call : ", field_on(0, 0, "PN", PN, kNumberPicture));
  say_get(con, form, 10, 12, "Return number to send: ", field_on(0, 0, "RN", RN, kNumberPicture));
  form.read(kProc);
}

// Tel-Bug's two questions on row 24 (the entry into PAGE4ME, the number of
// calls), with confirm mode on; row 24 is left clear.
void ask_entry_and_times(Context& ctx, int& DIALTIMES) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const ConfirmFor confirm(rt.set, true);
  clear_row_24(con);
  {
    Form form(rt);
    say_get(con, form, 24, 1, "Send which return number entry? (1-9) : ",
            count_field(0, 0, "PAGE4ME", ctx.st.PAGE4ME));
    form.read(kProc);
  }
  clear_row_24(con);
  {
    Form form(rt);
    con.say(24, 1, "How many times would you like to page this person?");
    form.add(count_field(24, 55, "DIALTIMES", DIALTIMES));
    form.read(kProc);
  }
  clear_row_24(con);
}

}  // namespace

bool manual_page(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  ctx.st.HELPME = 14;
  Value PN = Value::text(pager_line(ctx).beep_phone);
  Value RN = Value::text(std::string(20, ' '));
  ask_pager_and_return(ctx, PN, RN);
  SET_DELAY2(ctx);
  // The delay menu's help line goes, so that the call's "Press a key to
  // hangup" does not run into the rest of it.
  clear_row_24(con);
  if (!rtrim(RN.str()).empty()) {
    const DialAs as(ctx, DialTag{"MANUAL", "", 0, "", 0, false});
    MANDIAL(ctx, PN.str(), ctx.st.MPDELAY, RN.str());
  }
  con.clear();
  return true;
}

bool tel_bug(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  if (!has_current_record(ctx)) return true;
  int DIALTIMES = 5;
  ask_entry_and_times(ctx, DIALTIMES);
  // The fields take nothing else; a form ended by Esc (when the escape
  // setting is on) may leave a count that would never be reached.
  if (ctx.st.PAGE4ME < 1 || ctx.st.PAGE4ME > kEntries || DIALTIMES < 1) return true;

  const SavedScreen saved = con.save();
  if (ZULASK(rt, ctx.st.SPEAK) != 1) return true;
  con.restore(saved);

  const std::string return_number =
      ctx.areas.current().get(numbered("SENDPHONE", ctx.st.PAGE4ME)).str();
  int CALLTIMES = 0;
  bool due = true;
  CallTime next;
  clear_row_24(con);
  con.cursor_on(false);
  for (;;) {
    if (due) {
      {
        const std::string note = "call " + std::to_string(CALLTIMES + 1) + " of " + std::to_string(DIALTIMES);
        const DialAs as(ctx, DialTag{"TELBUG", rtrim(ctx.areas.current().get("NAME").str()), ctx.st.PAGE4ME,
                                     note, 0, false});
        DIAL(ctx, pager_line(ctx), return_number);
      }
      due = false;
      next = next_call(call_time_of(rt.now()));
      if (++CALLTIMES >= DIALTIMES) break;
    }
    const CallTime now = call_time_of(rt.now());
    show_progress(con, now, next, CALLTIMES, DIALTIMES);
    if (now.after(next)) due = true;
    // Until the call is due the row changes, and the call falls due, only
    // when the second turns: the look sleeps until then.
    if ((due ? rt.inkey(0) : rt.inkey_until(rt.next_second_ms())) == key::kEsc) break;
  }
  con.cursor_on(true);
  return true;
}

}  // namespace zp
