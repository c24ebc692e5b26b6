// Reading an iCalendar file (RFC 5545): its events with their start days
// and yearly rules. The reading stands on libical, in a module of its own
// (zulpager-ical.so) that is loaded the first time a calendar is read, so
// the program starts without the library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp {

struct CalendarEvent {
  int year = 0, month = 0, day = 0;  // the start (DTSTART)
  bool all_day = false;              // DTSTART is a date (VALUE=DATE)
  // The recurrence: none, every year without an end (FREQ=YEARLY with no
  // COUNT or UNTIL), or another rule.
  enum class Repeat { None, EveryYear, Other };
  Repeat repeat = Repeat::None;
  std::string summary;  // as the file holds it (UTF-8)
};

// The events of the calendar text, in file order; false with the reason when
// the module cannot be loaded or the text is no calendar.
bool read_calendar_events(std::string_view text, std::vector<CalendarEvent>& events,
                          std::string& error);

// What the module gives: the same, from the text.
using CalendarModuleEntry = bool (*)(std::string_view text, std::vector<CalendarEvent>& events,
                                     std::string& error);
inline constexpr const char* kCalendarModule = "zulpager-ical.so";
inline constexpr const char* kCalendarModuleEntry = "zulpager_calendar_events";

}  // namespace zp

// Defined by the module.
extern "C" bool zulpager_calendar_events(std::string_view text, std::vector<zp::CalendarEvent>& events,
                                         std::string& error);
