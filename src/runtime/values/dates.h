// Calendar dates as the run time keeps them: a Julian day number, 0 for the
// empty date. Text forms: "MM/DD/YYYY" (century on) or "MM/DD/YY", and the
// "YYYYMMDD" of table fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zp {

struct Date {
  std::int32_t jdn = 0;  // 0 = empty

  bool empty() const { return jdn == 0; }
  static Date from_ymd(int year, int month, int day);  // empty when impossible
  void to_ymd(int& year, int& month, int& day) const;  // 0s for the empty date
  int weekday() const;                                  // 0 = Sunday; -1 when empty
  friend auto operator<=>(const Date&, const Date&) = default;
};

// "MM/DD/YYYY" (or "MM/DD/YY" without century); blanks for the empty date.
std::string date_text(Date d, bool century = true);
// Reads "MM/DD/YYYY" or "MM/DD/YY" (two-digit years are 19YY); the empty
// date for a blank text, and nothing (valid = false) for an impossible date.
Date date_from_text(std::string_view text, bool century, bool* valid = nullptr);
// "YYYYMMDD", eight blanks for the empty date.
std::string date_dtos(Date d);
Date date_from_dtos(std::string_view text);

}  // namespace zp
