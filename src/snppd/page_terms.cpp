/*
 * Turns the text arguments of a page into checked values: a pager id, a return number, a sender
 * name and a delivery moment. The functions keep no state; they read views of the caller's text
 * and return copies. Where a result is optional, input that does not fit gives nullopt and not a
 * partial value. Moments are worked on as one count of seconds, so zone shifts and rounding carry
 * over into other days by plain addition.
 */
#include "snppd/page_terms.h"

#include "runtime/values/dates.h"

namespace zp {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool number_char(char c) {
  return is_digit(c) || c == '-' || c == '.' || c == '(' || c == ')' || c == '+';
}

std::string_view skip_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Two digits at `at`; -1 when they are not digits.
int two_digits(std::string_view s, std::size_t at) {
  if (at + 2 > s.size() || !is_digit(s[at]) || !is_digit(s[at + 1])) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

}  // namespace

std::optional<PagerId> read_pager_id(std::string_view arguments) {
  std::string_view rest = skip_blanks(arguments);
  if (rest.empty()) return std::nullopt;
  PagerId id;
  // Quotes force a name: "555" in quotes keeps Kind::Name, and an underscore inside them stays.
  // Empty quotes are refused, as is a TAB before the closing quote; text after that quote is
  // ignored.
  if (rest.front() == '"') {
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    if (rest.substr(0, close).find('\t') != std::string_view::npos) return std::nullopt;
    id.key = std::string(rest.substr(1, close - 1));
    id.shown = std::string(rest.substr(0, close + 1));
    return id;
  }
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  const std::string_view word = rest.substr(0, end);
  id.shown = std::string(word);
  bool numeric = true;
  for (char c : word) numeric = numeric && number_char(c);
  // At least one digit is needed: (555)121-2 becomes the number 5551212, while -- has none and
  // stays a name.
  if (numeric && !number_digits(word).empty()) {
    id.kind = PagerId::Kind::Number;
    id.key = number_digits(word);
    return id;
  }
  for (char c : word) id.key.push_back(c == '_' ? ' ' : c);
  return id;
}

std::string number_digits(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (is_digit(c)) digits.push_back(c);
  return digits;
}

// The length is counted after the separators are gone, so "555-1212" has 7 characters. A '+' is
// refused here, though a pager number may hold one.
std::optional<std::string> return_number(std::string_view message) {
  std::string out;
  for (char c : message) {
    if (c == ' ' || c == '\t' || c == '-' || c == '.' || c == '(' || c == ')') continue;
    if (!is_digit(c) && c != '*') return std::nullopt;
    out.push_back(c);
  }
  if (out.empty() || out.size() > 20) return std::nullopt;
  return out;
}

std::string sender_name(std::string_view caller_id, std::string_view login, std::string_view address) {
  std::string_view who = !caller_id.empty() ? caller_id : !login.empty() ? login : address;
  return ("SNPP " + std::string(who)).substr(0, 31);
}

// Day number 2,460,000 already makes 212,544,000,000 seconds, far past 32 bits, so the cast comes
// before the product.
std::int64_t local_seconds(const DateTime& t) {
  return static_cast<std::int64_t>(Date::from_ymd(t.year, t.month, t.day).jdn) * 86400 + t.hour * 3600 +
         t.minute * 60 + t.second;
}

DateTime from_local_seconds(std::int64_t seconds) {
  DateTime t;
  Date d{static_cast<std::int32_t>(seconds / 86400)};
  d.to_ymd(t.year, t.month, t.day);
  // For 49530 seconds in the day this gives hour 13, minute 825 % 60 = 45 and second 30.
  const int in_day = static_cast<int>(seconds % 86400);
  t.hour = in_day / 3600;
  t.minute = in_day / 60 % 60;
  t.second = in_day % 60;
  return t;
}

std::optional<DateTime> hold_moment(std::string_view arguments, const DateTime& now, int max_days,
                                    int utc_offset_minutes) {
  std::string_view rest = skip_blanks(arguments);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  const std::string_view stamp = rest.substr(0, end);
  std::string_view zone = skip_blanks(rest.substr(end));
  while (!zone.empty() && (zone.back() == ' ' || zone.back() == '\t')) zone.remove_suffix(1);
  if (stamp.size() != 12) return std::nullopt;
  int part[6];
  for (int i = 0; i < 6; ++i)
    if ((part[i] = two_digits(stamp, static_cast<std::size_t>(i) * 2)) < 0) return std::nullopt;
  DateTime t;
  // Two-digit years split at 70: 69 is 2069 and 70 is 1970.
  t.year = part[0] < 70 ? 2000 + part[0] : 1900 + part[0];
  t.month = part[1];
  t.day = part[2];
  t.hour = part[3];
  t.minute = part[4];
  t.second = part[5];
  if (!valid_date(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  std::int64_t when = local_seconds(t);
  if (!zone.empty()) {
    // A sign with two digits gives hours, with four digits hours and minutes. Any further word
    // makes the length wrong and the moment is refused.
    if ((zone.size() != 3 && zone.size() != 5) || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
    const int hours = two_digits(zone, 1);
    const int minutes = zone.size() == 5 ? two_digits(zone, 3) : 0;
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return std::nullopt;
    // For +0200 this is 120. On a machine at -300 minutes the moment then moves by -420 minutes,
    // so 12:00 becomes 05:00 local time.
    const int given = (zone[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    when += static_cast<std::int64_t>(utc_offset_minutes - given) * 60;  // to the machine's local time
  }
  const std::int64_t at = local_seconds(now);
  // Tested before the rounding, so a moment just inside the limit may end up to 59 seconds beyond
  // it. With max_days 0 nothing later than now passes.
  if (when < at - 5 * 60 || when > at + static_cast<std::int64_t>(max_days) * 86400) return std::nullopt;
  // Works on the count, so 23:59:30 gains 30 seconds and becomes 00:00 of the next day.
  if (when % 60 != 0) when += 60 - when % 60;
  return from_local_seconds(when);
}

}  // namespace zp
