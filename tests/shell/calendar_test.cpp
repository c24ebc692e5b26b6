// The month calendar: the weekday arithmetic against the real calendar, the
// day grid on the screen, paging through months, moving the window to the
// screen's edges, and the screen put back exactly.
#include <gtest/gtest.h>

#include "journal/holidays.h"
#include "platform/keys.h"
#include "runtime/xbase/work_area.h"
#include "shell/calendar.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using test::StationFixture;
using test::kScreenStation;

// The two characters of the day cell of weekday k (1-7) in week row w (0-5).
std::string day_cell(const StationFixture& s, const Cells& cells, int sr, int sc, int w, int k) {
  return s.text(cells, sr + 3 + 2 * w, sc + 2 + 5 * (k - 1), 2);
}

// Opens the calendar on a month, takes a snapshot after each group of keys,
// and closes it with Esc.
void run_calendar(StationFixture& s, int month, int year, const std::vector<std::vector<int>>& steps) {
  for (const auto& keys : steps) {
    for (int k : keys) s.f.keys.push(k);
    s.f.keys.push(kSnapshotKey);
  }
  s.f.keys.push(key::kEsc);
  EXPECT_EQ(CALENDAR(s.ctx, month, year), 0);
}

TEST(Calendar, FirstWeekdayMatchesTheRealCalendar) {
  StationFixture s{kScreenStation};
  for (int year = 1600; year <= 2400; ++year)
    for (int month = 1; month <= 12; ++month) {
      CalendarState cal;
      cal.U_MONTH = month;
      cal.U_YEAR = year;
      CALCYEAR(s.ctx, cal);
      ASSERT_EQ(cal.SDAY, Date::from_ymd(year, month, 1).weekday() + 1) << month << "/" << year;
      ASSERT_EQ(GETDAYS(cal, month),
                Date::from_ymd(year + month / 12, month % 12 + 1, 1).jdn -
                    Date::from_ymd(year, month, 1).jdn)
          << month << "/" << year;
    }
}

TEST(Calendar, DayGridOnTheScreen) {
  const struct {
    int month, year;
    int first_weekday;  // 1 Sunday .. 7 Saturday
    int days;
    const char* title;
  } months[] = {
      {2, 1992, 7, 29, "Feb, 1992"}, {2, 1900, 5, 28, "Feb, 1900"}, {2, 2000, 3, 29, "Feb, 2000"},
      {1, 1990, 2, 31, "Jan, 1990"}, {1, 1989, 1, 31, "Jan, 1989"}, {1, 1991, 3, 31, "Jan, 1991"},
      {1, 2017, 1, 31, "Jan, 2017"}, {1, 2026, 5, 31, "Jan, 2026"}, {1, 1972, 7, 31, "Jan, 1972"},
  };
  for (const auto& m : months) {
    SCOPED_TRACE(m.title);
    StationFixture s{kScreenStation};
    run_calendar(s, m.month, m.year, {{}});
    ASSERT_EQ(s.snapshots.size(), 1u);
    const Cells& shot = s.snapshots[0];
    EXPECT_EQ(s.text(shot, 7, 36, 9), m.title);
    EXPECT_EQ(shot.at(7, 36).attr, 0x71);  // "b/w"
    EXPECT_EQ(s.text(shot, 8, 24, 33), "Sun  Mon  Tue  Wed  Thu  Fri  Sat");
    for (int cell = 0; cell < 42; ++cell) {
      const int day = cell - (m.first_weekday - 1) + 1;
      const std::string want = day >= 1 && day <= m.days ? pad_left(std::to_string(day), 2) : "  ";
      ASSERT_EQ(day_cell(s, shot, 7, 22, cell / 7, cell % 7 + 1), want) << "cell " << cell;
      EXPECT_EQ(shot.at(7 + 3 + 2 * (cell / 7), 22 + 2 + 5 * (cell % 7)).attr, 0x1F);  // "w+/b"
    }
  }
}

// The cells of holidays in the holiday colour, every other cell and text as
// without them; on a monochrome display the holiday cells are underlined.
TEST(Calendar, MarksTheHolidaysOfTheMonth) {
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    StationFixture plain{kScreenStation}, marked{kScreenStation};
    plain.f.display.colour = marked.f.display.colour = colour;
    const std::string table = marked.dir.path() + "/" + kHolidayTable;
    ASSERT_TRUE(create_holiday_table(table).ok());
    {
      WorkArea a;
      ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
      for (const auto& [d, every_year] : {std::pair{Date::from_ymd(2020, 12, 25), 1},
                                          std::pair{Date::from_ymd(2026, 12, 26), 0},
                                          std::pair{Date::from_ymd(2025, 12, 31), 0}})
        ASSERT_TRUE(a.append_record({{"HDATE", Value::date(d)}, {"HNAME", Value::text("Holiday")},
                                     {"EVERYYEAR", Value::number(every_year)}})
                        .ok());
      a.close();
    }
    run_calendar(plain, 12, 2026, {{}});
    run_calendar(marked, 12, 2026, {{}});
    const Cells& without = plain.snapshots.at(0);
    const Cells& with = marked.snapshots.at(0);
    // December 1, 2026 is a Tuesday: the 25th is a Friday of week row 3,
    // the 26th the Saturday beside it.
    const auto cell_col = [](int weekday) { return 22 + 2 + 5 * (weekday - 1); };
    const std::uint8_t holiday_attr = colour ? 0x1E : 0x01;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const bool holiday_cell = r == 7 + 3 + 2 * 3 && (c == cell_col(6) || c == cell_col(6) + 1 ||
                                                         c == cell_col(7) || c == cell_col(7) + 1);
        ASSERT_EQ(with.at(r, c).ch, without.at(r, c).ch) << r << "," << c;
        ASSERT_EQ(with.at(r, c).attr, holiday_cell ? holiday_attr : without.at(r, c).attr)
            << r << "," << c;
      }
  }
}

TEST(Calendar, PagesThroughTheYearBoundaries) {
  StationFixture s{kScreenStation};
  run_calendar(s, 1, 1994, {{key::kPgUp}, {key::kPgDn, key::kPgDn}, {key::kPgUp, key::kPgUp, key::kPgUp}});
  ASSERT_EQ(s.snapshots.size(), 3u);
  EXPECT_EQ(s.text(s.snapshots[0], 7, 36, 9), "Dec, 1993");
  EXPECT_EQ(s.text(s.snapshots[1], 7, 36, 9), "Feb, 1994");
  // Each title is written over a fresh border line.
  EXPECT_EQ(s.text(s.snapshots[2], 7, 23, 34),
            std::string(13, '\xCD') + "Nov, 1993" + std::string(12, '\xCD'));
  EXPECT_EQ(day_cell(s, s.snapshots[0], 7, 22, 0, 4), " 1");  // December 1, 1993: a Wednesday
}

TEST(Calendar, MovesWithTheArrowsButNeverOffTheScreen) {
  const struct {
    int key;
    int presses;          // enough to reach the edge, and one more
    int top, left;        // where the window's top-left corner ends
  } moves[] = {{key::kUp, 8, 0, 22}, {key::kDown, 4, 10, 22}, {key::kLeft, 23, 7, 0},
               {key::kRight, 23, 7, 44}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.key);
    StationFixture s{kScreenStation};
    run_calendar(s, 1, 1990, {std::vector<int>(m.presses - 1, m.key), {m.key}});
    ASSERT_EQ(s.snapshots.size(), 2u);
    EXPECT_EQ(s.snapshots[0], s.snapshots[1]);  // the extra press did nothing
    const Cells& shot = s.snapshots[1];
    EXPECT_EQ(shot.at(m.top, m.left).ch, 0xC9);            // top-left corner
    EXPECT_EQ(shot.at(m.top + 14, m.left + 35).ch, 0xBC);  // bottom-right corner
    EXPECT_EQ(s.text(shot, m.top, m.left + 14, 9), "Jan, 1990");
    EXPECT_EQ(day_cell(s, shot, m.top, m.left, 0, 2), " 1");
  }
}

TEST(Calendar, PutsBackTheScreenAndTheColourItFound) {
  StationFixture s{kScreenStation};
  for (int r = 0; r < kRows; ++r)
    s.f.console.say(r, 0, std::string(kCols, static_cast<char>('a' + r)),
                    static_cast<std::uint8_t>(0x10 + r));
  s.f.console.set_colour("GR+/B,W/R");
  const std::string colour = s.f.console.colour();
  s.f.console.set_pos(3, 9);
  const Cells before = s.f.console.cells();
  s.f.keys.push({key::kUp, key::kLeft, key::kLeft, key::kPgDn, key::kDown, key::kDown,
                 key::kRight, 'q', key::kEsc});
  EXPECT_EQ(CALENDAR(s.ctx, 6, 2024), 0);
  EXPECT_TRUE(s.f.console.cells() == before) << s.f.dump();
  EXPECT_EQ(s.f.console.colour(), colour);
  EXPECT_EQ(std::tie(s.f.console.cursor().row, s.f.console.cursor().col), std::make_tuple(3, 9));
  EXPECT_EQ(s.ctx.windows.size(), 0u);
}

TEST(Calendar, TheHotKeyOpensOnTheCurrentMonth) {
  StationFixture s{kScreenStation};
  s.f.rt.bind_key(key::alt('C'), [&](const std::string& proc, int line, const std::string& var) {
    CALENDAR(s.ctx, proc, line, var);
  });
  s.f.keys.push({key::alt('C'), kSnapshotKey, key::kEsc, 'x'});
  EXPECT_EQ(s.f.rt.wait_key("TEST"), 'x');
  ASSERT_EQ(s.snapshots.size(), 1u);
  EXPECT_EQ(s.text(s.snapshots[0], 7, 36, 9), "Dec, 2026");
  EXPECT_EQ(day_cell(s, s.snapshots[0], 7, 22, 0, 3), " 1");  // December 1, 2026: a Tuesday
}

TEST(Calendar, MonthNames) {
  const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(GETMN(m), names[m - 1]);
  EXPECT_EQ(GETMN(0), "");
  EXPECT_EQ(GETMN(13), "");
}

}  // namespace
}  // namespace zp
