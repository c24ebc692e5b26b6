// The iCalendar module (zulpager-ical.so): the events of a calendar text
// through libical.
#include <libical/ical.h>

#include <memory>
#include <string>

#include "platform/calendar_file.h"

namespace {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// Gives None without a rule, EveryYear for a single yearly rule without an end, and Other for the
// rest: FREQ=YEARLY becomes EveryYear, while FREQ=YEARLY;COUNT=5 becomes Other because its count
// is not 0.
zp::CalendarEvent::Repeat repeat_of(icalcomponent* event) {
  icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
  if (!rule) return zp::CalendarEvent::Repeat::None;
  const icalrecurrencetype r = icalproperty_get_rrule(rule);
  const bool endless = r.count == 0 && icaltime_is_null_time(r.until);
  // This moves the property cursor that the first-property call set inside the event, so it must
  // come after that call. A second rule makes the event Other.
  const bool more = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY) != nullptr;
  if (r.freq == ICAL_YEARLY_RECURRENCE && endless && r.interval <= 1 && !more)
    return zp::CalendarEvent::Repeat::EveryYear;
  return zp::CalendarEvent::Repeat::Other;
}

}  // namespace

extern "C" bool zulpager_calendar_events(std::string_view text, std::vector<zp::CalendarEvent>& events,
                                         std::string& error) {
  // The parser reads up to a terminating null, which a string_view does not promise.
  const std::string owned(text);
  std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(owned.c_str()));
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
    error = "not an iCalendar file";
    return false;
  }
  // The search position is kept inside root, so the loop body must not begin another component
  // search on it.
  for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
    zp::CalendarEvent event;
    const icaltimetype start = icalcomponent_get_dtstart(e);
    // An event without a start is still appended, its date fields left as CalendarEvent sets them
    // up.
    if (!icaltime_is_null_time(start)) {
      event.year = start.year;
      event.month = start.month;
      event.day = start.day;
      event.all_day = start.is_date != 0;
    }
    event.repeat = repeat_of(e);
    if (const char* summary = icalcomponent_get_summary(e)) event.summary = summary;
    events.push_back(std::move(event));
  }
  return true;
}
