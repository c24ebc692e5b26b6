// The date routines on the native clock routines.
#include "sys/date_routines.h"

#include <cstdio>

#include "sys/system_routines.h"

namespace zp {

namespace {

// has_value adds 1 or 0, so a passed 0 counts while an omitted argument does not.
int passed(std::initializer_list<std::optional<int>> args) {
  int n = 0;
  for (const auto& a : args) n += a.has_value();
  return n;
}

std::string time_with_hundredths(Clock& clock) {
  char buf[16];
  // Two digits per part give eleven characters, as in "09:05:07.03", which fit the buffer with the
  // closing null.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", C_GST1(clock), C_GST2(clock),
                C_GST3(clock), C_GST4(clock));
  return buf;
}

}  // namespace

Value C_SYSDATE(Clock& clock, std::optional<int> month, std::optional<int> day,
                std::optional<int> year) {
  // Read before any change, because a successful set returns the old date.
  const Value before = Value::date(Date::from_ymd(C_GSD1(clock), C_GSD2(clock), C_GSD3(clock)));
  switch (passed({month, day, year})) {
    case 0: return before;
    case 3:
      // The parameters arrive as month, day, year but C_SSD takes year, month, day; all three are
      // known to be present here, so the dereferences hold.
      if (C_SSD(clock, *year, *month, *day) != kClockSet) return Value::logical(false);
      return before;
    default: return Value::logical(false);
  }
}

Value C_SYSTIME(Clock& clock, std::optional<int> hour, std::optional<int> minute,
                std::optional<int> second, std::optional<int> hundredths) {
  const Value before = Value::text(time_with_hundredths(clock));
  // Any two arguments are enough, not just the first two: hour 5 and second 30 without a minute
  // set 05:00:30.00.
  if (passed({hour, minute, second, hundredths}) < 2) return before;
  if (C_SST(clock, hour.value_or(0), minute.value_or(0), second.value_or(0),
            hundredths.value_or(0)) != kClockSet)
    return Value::logical(false);
  return before;
}

std::string weekday_name(int weekday) {
  static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  // The range test guards the array index, which has entries 0 to 6 only.
  return weekday >= 0 && weekday <= 6 ? names[weekday] : "";
}

std::string C_SYSDAY(Clock& clock) { return weekday_name(C_GSD4(clock)); }

bool C_ISLEAP(int year) {
  if (year % 100 != 0) return year % 4 == 0;
  // The number of the first two characters of the year as written without
  // leading blanks: 19 for 1900, 20 for 2000.
  const std::string digits = std::to_string(year);
  // For 1900 the remainder of 19 by 4 is 3, so it is no leap year; for 2000 the remainder of 20 is
  // 0, so it is.
  return static_cast<long>(val(digits.substr(0, 2))) % 4 == 0;
}

bool C_ISLEAP(Date date) {
  // Tested first because the empty date has no year to take apart; the text overload relies on
  // this too.
  if (date.empty()) return false;
  int year, month, day;
  date.to_ymd(year, month, day);
  return C_ISLEAP(year);
}

bool C_ISLEAP(std::string_view date_text, bool century) {
  return C_ISLEAP(date_from_text(date_text, century));
}

}  // namespace zp
