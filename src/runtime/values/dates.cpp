/*
 * Converts dates between a running day number, calendar parts, the displayed form and the
 * eight-digit stored form. Both readers build their result through from_ymd(), which checks the
 * parts, and both writers take theirs from to_ymd(). The empty date stands for a blank as well as
 * for an impossible one, and has its own blank text in each form.
 */
#include "runtime/values/dates.h"

#include <cctype>
#include <cstdio>

#include "platform/clock.h"

namespace zp {

// Counts years from March, so that the leap day falls at the end: January and February become
// months 10 and 11 of the year before. For 1 January 2000, a is 1, y 6799 and m 10, and the day
// number is 2451545.
Date Date::from_ymd(int year, int month, int day) {
  if (!valid_date(year, month, day)) return {};
  const int a = (14 - month) / 12;
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return Date{day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045};
}

// Undoes from_ymd() by taking off centuries, then years, then March-based months; m / 10 is 1 just
// for January and February, which moves them into the next calendar year.
void Date::to_ymd(int& year, int& month, int& day) const {
  if (empty()) {
    year = month = day = 0;
    return;
  }
  const int a = jdn + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  day = e - (153 * m + 2) / 5 + 1;
  month = m + 3 - 12 * (m / 10);
  year = 100 * b + d - 4800 + m / 10;
}

// 0 is Sunday: day 2451545, a Saturday, gives 6.
int Date::weekday() const { return empty() ? -1 : static_cast<int>((jdn + 1) % 7); }

std::string date_text(Date d, bool century) {
  if (d.empty()) return century ? "  /  /    " : "  /  /  ";
  int y, m, dd;
  d.to_ymd(y, m, dd);
  char buf[16];
  if (century)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, dd, y);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, dd, y % 100);
  return buf;
}

namespace {
// Reads an unsigned number of up to `max` digits with leading blanks; -1 when none.
int read_number(std::string_view s, std::size_t& i, int max) {
  while (i < s.size() && s[i] == ' ') ++i;
  int v = 0, n = 0;
  while (i < s.size() && n < max && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = v * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  return n ? v : -1;
}
}  // namespace

// Blank text is a valid empty date, so only the flag tells it from a wrong one. The slashes may be
// left out: "122594" reads as 12, 25 and 94.
Date date_from_text(std::string_view text, bool century, bool* valid) {
  if (valid) *valid = true;
  bool blank = true;
  for (char c : text)
    if (c != ' ' && c != '/') blank = false;
  if (blank) return {};
  std::size_t i = 0;
  const int m = read_number(text, i, 2);
  if (i < text.size() && text[i] == '/') ++i;
  const int d = read_number(text, i, 2);
  if (i < text.size() && text[i] == '/') ++i;
  const std::size_t year_start = i;
  int y = read_number(text, i, 4);
  if (m < 0 || d < 0 || y < 0) {
    if (valid) *valid = false;
    return {};
  }
  std::size_t digits = 0;
  for (std::size_t k = year_start; k < i; ++k)
    if (text[k] != ' ') ++digits;
  // One or two digits mean the 1900s, so 94 becomes 1994; three or four are taken as the full
  // year.
  if (digits <= 2) y += 1900;
  (void)century;
  const Date r = Date::from_ymd(y, m, d);
  if (r.empty() && valid) *valid = false;
  return r;
}

std::string date_dtos(Date d) {
  if (d.empty()) return "        ";
  int y, m, dd;
  d.to_ymd(y, m, dd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
  return buf;
}

// Reads the first eight characters and ignores the rest. The blanks date_dtos() writes for an
// empty date fail the digit test and come back as empty.
Date date_from_dtos(std::string_view t) {
  if (t.size() < 8) return {};
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return {};
    v[i] = t[i] - '0';
  }
  const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  return Date::from_ymd(y, v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

}  // namespace zp
