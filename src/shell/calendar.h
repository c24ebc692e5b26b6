// The pop-up month calendar of the Alt-C hot key and its drawing routines.
// The window (rows 7-21, columns 22-57 when it opens) shows one month as a
// grid of 7 weekday columns by 6 week rows; PgUp and PgDn change the month,
// the arrow keys move the window one cell without ever leaving the screen,
// Esc puts back the screen and the colour it found.
//
// Weekday numbers are 1 Sunday .. 7 Saturday. The weekday of January 1 is
// counted year by year from the reference BYEAR/BDAY (January 1, 1990, a
// Monday), always wrapping within 1-7.
#pragma once

#include <memory>
#include <string>

#include "journal/holidays.h"
#include "state/context.h"

namespace zp {

// The calendar's variables: the reference year and its weekday, the window's
// corners, the month shown and the year being counted with its weekday.
struct CalendarState {
  int BYEAR = 1990;
  int BDAY = 2;
  int SR = 7, SC = 22, ER = 21, EC = 57;
  int U_MONTH = 1, U_YEAR = 1990;
  int SYEAR = 1990, SDAY = 2;
  int handle = 0;  // the saved window: what lies under the calendar
  // The holidays whose cells are marked: read when the calendar opens and
  // again only when the table changed; none in a calendar drawn without one.
  std::unique_ptr<HolidayCalendar> holidays;
};

// The hot-key call, with the three values of the key binding (not used):
// opens on the current month.
void CALENDAR(Context& ctx, const std::string& proc, int line, const std::string& var);
// Opens on the current month; gives 0.
int CALENDAR(Context& ctx);
// Opens on the month and year given (the current month when they are not a
// month 1-12 of a year 1-9999); gives 0.
int CALENDAR(Context& ctx, int month, int year);

// Draws the title of U_MONTH/U_YEAR on the top border and the month's days.
int PLOTDATES(Context& ctx, CalendarState& cal);
// SYEAR/SDAY := January 1 of U_YEAR and its weekday; then CALCMONTH.
int CALCYEAR(Context& ctx, CalendarState& cal);
// SDAY := the weekday of the first of U_MONTH; then DISPDAYS.
int CALCMONTH(Context& ctx, CalendarState& cal);
// The number of days of the month in the year SYEAR.
int GETDAYS(const CalendarState& cal, int month);
// Fills the day grid of the month U_MONTH starting on weekday SDAY. The cell
// of a holiday is written in "GR+/B" (underlined on a monochrome display).
int DISPDAYS(Context& ctx, CalendarState& cal);
// "Jan" .. "Dec"; empty outside 1-12.
std::string GETMN(int month);

}  // namespace zp
