/*
 * Hands a calendar's text to the entry point of a separately loaded module; the lookup runs once,
 * and its result, failure included, serves every later call.
 */
#include "platform/calendar_file.h"

#include "platform/modules.h"

namespace zp {

bool read_calendar_events(std::string_view text, std::vector<CalendarEvent>& events,
                          std::string& error) {
  static std::string load_error;
  static const CalendarModuleEntry entry = reinterpret_cast<CalendarModuleEntry>(load_module_entry(
      kCalendarModule, kCalendarModuleEntry, "Reading iCalendar files", "libical3", load_error));
  if (!entry) {
    error = load_error;
    return false;
  }
  return entry(text, events, error);
}

}  // namespace zp
