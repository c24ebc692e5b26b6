// The month calendar: its window, the key loop that pages and moves it, and
// the weekday arithmetic of the day grid.
#include "shell/calendar.h"

#include <cstdio>

#include "platform/keys.h"
#include "sys/date_routines.h"
#include "ui/boxes.h"
#include "ui/cell_routines.h"
#include "ui/saved_windows.h"

namespace zp {

namespace {

constexpr int kWeekRows = 6;
constexpr const char* kFrameColour = "w+/b";
constexpr const char* kHolidayColour = "GR+/B";
constexpr const char* kMonochromeHolidayColour = "U";

// One weekday on, or back, within 1-7.
int next_weekday(int day) { return day == 7 ? 1 : day + 1; }
int previous_weekday(int day) { return day == 1 ? 7 : day - 1; }

bool valid_month(int month, int year) {
  return month >= 1 && month <= 12 && year >= 1 && year <= 9999;
}

void draw_window(Context& ctx, const CalendarState& cal) {
  Runtime& rt = ctx.rt;
  std::vector<Arg> dividers;
  for (int d = 2; d <= 12; d += 2) dividers.emplace_back(cal.SR + d);
  C_BOX(rt, cal.SR, cal.SC, cal.ER, cal.EC, kBoxDouble, kFrameColour, true, 1, dividers);
  for (int offset = 5; offset <= 30; offset += 5) C_VLINE(rt, cal.SC + offset, cal.SR + 2, cal.ER);
  C_WSAY(rt, ctx.windows, cal.handle, 1, 2, "Sun  Mon  Tue  Wed  Thu  Fri  Sat", kFrameColour);
}

// Moves the window one cell when it stays on the screen; false when the
// move could not save what lies under the new place.
bool move_window(Context& ctx, CalendarState& cal, int rows, int cols) {
  const int top = cal.SR + rows, left = cal.SC + cols;
  const int bottom = cal.ER + rows, right = cal.EC + cols;
  if (top < 0 || left < 0 || bottom >= kRows || right >= kCols) return true;
  const int moved = C_WMOVE(ctx.rt, ctx.windows, cal.handle, top, left);
  // A move that found no memory either changed nothing (the old record is
  // still there) or lost what lay under the window.
  if (moved == 0) return ctx.windows.find(cal.handle) != nullptr;
  cal.handle = moved;
  cal.SR = top, cal.SC = left, cal.ER = bottom, cal.EC = right;
  return true;
}

// Shows the month `step` months on (or back), within the years 1-9999.
void turn_month(Context& ctx, CalendarState& cal, int step) {
  int month = cal.U_MONTH + step, year = cal.U_YEAR;
  if (month > 12) month = 1, ++year;
  if (month < 1) month = 12, --year;
  if (!valid_month(month, year)) return;
  cal.U_MONTH = month;
  cal.U_YEAR = year;
  PLOTDATES(ctx, cal);
}

// The calendar's key loop over an opened window. False when the window was
// lost (its move could not be saved) and cannot be put away.
bool run_keys(Context& ctx, CalendarState& cal) {
  for (;;) {
    switch (ctx.rt.wait_key("CALENDAR")) {
      case key::kEsc: return true;
      case key::kPgDn: turn_month(ctx, cal, 1); break;
      case key::kPgUp: turn_month(ctx, cal, -1); break;
      case key::kUp:
        if (!move_window(ctx, cal, -1, 0)) return false;
        break;
      case key::kDown:
        if (!move_window(ctx, cal, 1, 0)) return false;
        break;
      case key::kLeft:
        if (!move_window(ctx, cal, 0, -1)) return false;
        break;
      case key::kRight:
        if (!move_window(ctx, cal, 0, 1)) return false;
        break;
      default: break;
    }
  }
}

}  // namespace

std::string GETMN(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

int GETDAYS(const CalendarState& cal, int month) {
  switch (month) {
    case 2: return C_ISLEAP(cal.SYEAR) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
  }
}

int PLOTDATES(Context& ctx, CalendarState& cal) {
  Console& con = ctx.rt.con;
  con.set_colour(kFrameColour);
  // A double frame of one row: the border line over the previous title.
  con.frame(cal.SR, cal.SC + 1, cal.SR, cal.EC - 1, kFrameDouble);
  char year[8];
  std::snprintf(year, sizeof year, "%04d", cal.U_YEAR);
  C_BCENTER(ctx.rt, cal.SR, cal.SC, cal.EC, "b/w", GETMN(cal.U_MONTH) + ", " + year);
  return CALCYEAR(ctx, cal);
}

int CALCYEAR(Context& ctx, CalendarState& cal) {
  cal.SYEAR = cal.BYEAR;
  cal.SDAY = cal.BDAY;
  while (cal.SYEAR > cal.U_YEAR) {
    --cal.SYEAR;
    cal.SDAY = previous_weekday(cal.SDAY);
    if (C_ISLEAP(cal.SYEAR)) cal.SDAY = previous_weekday(cal.SDAY);
  }
  while (cal.SYEAR < cal.U_YEAR) {
    ++cal.SYEAR;
    cal.SDAY = next_weekday(cal.SDAY);
    if (C_ISLEAP(cal.SYEAR - 1)) cal.SDAY = next_weekday(cal.SDAY);
  }
  return CALCMONTH(ctx, cal);
}

int CALCMONTH(Context& ctx, CalendarState& cal) {
  for (int month = 1; month < cal.U_MONTH; ++month)
    for (int day = GETDAYS(cal, month); day > 0; --day) cal.SDAY = next_weekday(cal.SDAY);
  return DISPDAYS(ctx, cal);
}

int DISPDAYS(Context& ctx, CalendarState& cal) {
  Console& con = ctx.rt.con;
  const int days = GETDAYS(cal, cal.U_MONTH);
  if (cal.holidays) cal.holidays->refresh();
  const char* holiday_colour = C_GETVIDEO(ctx.rt) == 0 ? kMonochromeHolidayColour : kHolidayColour;
  int weekday = 1, week = 0;
  int day = 1 - (cal.SDAY - 1);  // the cells before the first stay blank
  while (week < kWeekRows) {
    char cell[4] = "  ";
    const bool in_month = day >= 1 && day <= days;
    if (in_month) std::snprintf(cell, sizeof cell, "%2d", day);
    const int row = cal.SR + 3 + 2 * week, col = cal.SC + 2 + 5 * (weekday - 1);
    if (in_month && cal.holidays &&
        cal.holidays->is_holiday(Date::from_ymd(cal.U_YEAR, cal.U_MONTH, day))) {
      const std::string colour = con.colour();
      con.set_colour(holiday_colour);
      con.say(row, col, cell);
      con.set_colour(colour);
    } else {
      con.say(row, col, cell);
    }
    ++day;
    if (weekday == 7) {
      weekday = 1;
      ++week;
    } else {
      ++weekday;
    }
  }
  return 0;
}

void CALENDAR(Context& ctx, const std::string& /*proc*/, int /*line*/, const std::string& /*var*/) {
  CALENDAR(ctx);
}

int CALENDAR(Context& ctx) {
  const Date today = ctx.rt.today();
  int year, month, day;
  today.to_ymd(year, month, day);
  return CALENDAR(ctx, month, year);
}

int CALENDAR(Context& ctx, int month, int year) {
  Console& con = ctx.rt.con;
  if (!valid_month(month, year)) {
    int day;
    ctx.rt.today().to_ymd(year, month, day);
  }
  const std::string colour = con.colour();
  const CursorState cursor = con.cursor();
  CalendarState cal;
  cal.U_MONTH = month;
  cal.U_YEAR = year;
  cal.holidays = std::make_unique<HolidayCalendar>(ctx.dir, &ctx.rt.clock);
  cal.handle = C_WSAVE(ctx.rt, ctx.windows, cal.SR, cal.SC, cal.ER, cal.EC);
  if (cal.handle == 0) return 0;  // nothing could be kept to put back: no window
  draw_window(ctx, cal);
  con.set_colour("bg+/b");
  PLOTDATES(ctx, cal);
  if (run_keys(ctx, cal)) C_WRESTORE(ctx.rt, ctx.windows, cal.handle);
  con.set_colour(colour);
  con.set_pos(cursor.row, cursor.col);
  con.cursor_on(cursor.visible);
  return 0;
}

}  // namespace zp
