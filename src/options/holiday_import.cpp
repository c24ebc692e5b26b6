/*
 * Turns a list of holidays, kept either as delimited text or as an iCalendar file, into records in
 * memory. The file is read whole and its first line picks the reader: "BEGIN:VCALENDAR" leads to
 * the calendar reader, anything else to the line reader. Both fill the same result, where a bad
 * entry is counted and passed over while the good ones around it are kept. A file that cannot be
 * read, or a calendar that cannot be parsed, instead sets the error text and yields no holidays.
 */
#include "options/holiday_import.h"

#include <array>
#include <cctype>

#include "datafiles/datafiles_links.h"
#include "platform/calendar_file.h"
#include "platform/files.h"
#include "platform/terminal/text_encoding.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kShownWidth = 40;

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The caller checks for digits first; the pieces passed here have at most four, so the sum cannot
// overflow.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// YYYYMMDD, YYYY-MM-DD or MM/DD/YYYY; the empty date for anything else.
Date read_date(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  int y = 0, m = 0, d = 0;
  // The length is tested before any separator is looked at, so the fixed positions below always
  // lie inside the text.
  if (v.size() == 8 && all_digits(v)) {
    y = number(v.substr(0, 4)), m = number(v.substr(4, 2)), d = number(v.substr(6, 2));
  } else if (v.size() == 10 && v[4] == '-' && v[7] == '-' && all_digits(v.substr(0, 4)) &&
             all_digits(v.substr(5, 2)) && all_digits(v.substr(8, 2))) {
    y = number(v.substr(0, 4)), m = number(v.substr(5, 2)), d = number(v.substr(8, 2));
  } else if (v.size() == 10 && v[2] == '/' && v[5] == '/' && all_digits(v.substr(0, 2)) &&
             all_digits(v.substr(3, 2)) && all_digits(v.substr(6, 4))) {
    // "07/04/2025" gives month 7, day 4, year 2025: the month comes first.
    m = number(v.substr(0, 2)), d = number(v.substr(3, 2)), y = number(v.substr(6, 4));
  } else {
    return {};
  }
  // Year 0000 passes the digit test, so it is turned away here.
  if (y < 1) return {};
  return Date::from_ymd(y, m, d);
}

// The name as the table keeps it: CP437, control characters as blanks, cut
// at its width, without trailing blanks.
std::string read_name(std::string_view v) {
  std::array<char, kNameWidth> field{};
  put_import_value(v, field.data(), field.size());
  return rtrim(std::string_view(field.data(), field.size()));
}

// Y, N, 1 or 0 in any case, blank for N; false for anything else.
bool read_flag(std::string_view v, bool& every_year) {
  const std::string t = rtrim(ltrim(std::string(v)));
  // The comma sets the flag first and then returns true; on a false return the flag keeps its
  // earlier value.
  if (t.empty()) return every_year = false, true;
  if (t.size() != 1) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (c == 'Y' || c == '1') return every_year = true, true;
  if (c == 'N' || c == '0') return every_year = false, true;
  return false;
}

// What the operator sees of a line not read: its first characters, with
// control characters as blanks.
std::string shown(std::string_view text) {
  // A UTF-8 character takes up to four bytes, so 160 bytes are enough for 40 characters; the exact
  // cut follows the conversion.
  std::string out(text_as_cp437(text.substr(0, std::min(text.size(), kShownWidth * 4))));
  if (out.size() > kShownWidth) out.resize(kShownWidth);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return out;
}

void not_read(HolidayFile& file, int line, std::string_view text) {
  // Only the first bad entry leaves its line and text; later ones just raise the count.
  if (file.not_read++ == 0) {
    file.first_bad_line = line;
    file.first_bad_text = shown(text);
  }
}

bool first_line_is(std::string_view text, std::string_view word) {
  std::size_t end = text.find('\n');
  std::string_view first = text.substr(0, end == std::string_view::npos ? text.size() : end);
  if (first.size() >= 3 && first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.remove_suffix(1);
  return first == word;
}

// The line number of the n-th (1 = first) "BEGIN:VEVENT" of the text.
int event_line(std::string_view text, int n) {
  int line = 1, seen = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l == "BEGIN:VEVENT" && ++seen == n) return line;
    at = end + 1;
    ++line;
  }
  return 0;
}

}  // namespace

HolidayFile read_holiday_text(std::string_view text) {
  HolidayFile file;
  std::vector<std::string_view> values;
  int line_number = 0;
  bool first = true;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // With the byte order mark left on, the first date would have the wrong length and be refused.
    if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    // Skipped lines are still counted, so reported numbers match the file, and they leave `first`
    // set, so remarks may stand above the heading. 0x1A is the old DOS end-of-file mark.
    if (line.empty() || line.front() == '#' || line == "\x1A") continue;
    split_import_line(line, '"', values, ",;\t");
    // Only the first line with data can be a heading; a later "date" line fails as a date and
    // counts as not read.
    const bool heading = first && !values.empty() && [&] {
      std::string w = rtrim(ltrim(std::string(values[0])));
      for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return w == "date";
    }();
    first = false;
    if (heading) continue;
    Holiday h;
    h.day = values.empty() ? Date{} : read_date(values[0]);
    // Two or three values are needed: "2025-12-25;Christmas" passes with a blank flag, so it does
    // not repeat, while one value or four are refused.
    if (h.day.empty() || values.size() < 2 || values.size() > 3 ||
        !read_flag(values.size() == 3 ? values[2] : std::string_view{}, h.every_year)) {
      not_read(file, line_number, line);
      continue;
    }
    h.name = read_name(values[1]);
    file.holidays.push_back(std::move(h));
  }
  return file;
}

HolidayFile read_holiday_calendar(std::string_view text) {
  HolidayFile file;
  std::vector<CalendarEvent> events;
  if (!read_calendar_events(text, events, file.error)) return file;
  int n = 0;
  for (const CalendarEvent& e : events) {
    // Counted before the checks, so refused events keep their place; event_line relies on events
    // arriving in file order, one for each BEGIN:VEVENT.
    ++n;
    // An event with a time of day gets the empty date and is refused below, as is a repetition
    // other than yearly.
    const Date day = e.all_day ? Date::from_ymd(e.year, e.month, e.day) : Date{};
    if (day.empty() || e.repeat == CalendarEvent::Repeat::Other) {
      not_read(file, event_line(text, n), e.summary);
      continue;
    }
    file.holidays.push_back({day, read_name(e.summary), e.repeat == CalendarEvent::Repeat::EveryYear});
  }
  return file;
}

HolidayFile read_holiday_file(const std::string& path) {
  std::string text;
  if (const FileResult r = read_file(path, text); !r) {
    HolidayFile file;
    file.error = r.message;
    return file;
  }
  return first_line_is(text, "BEGIN:VCALENDAR") ? read_holiday_calendar(text) : read_holiday_text(text);
}

}  // namespace zp
