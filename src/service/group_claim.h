// When a group schedule is due for the service. Which station pages it,
// once, is the business of the claims table (journal/claims.h).
#pragma once

#include "journal/holidays.h"
#include "service/holiday_plan.h"
#include "state/context.h"

namespace zp {

// The day group `index` (0..17) is due on under its holiday rule (MOTAGnH);
// without a calendar, its date.
GroupSchedule group_schedule_of(const ModemSettings& mo, int index, const HolidayCalendar* calendar);

// Group `index` (0..17) is due: status 1, a return number to send, and its
// page date (moved by its holiday rule) and time have come by the current
// time of the station.
bool group_due(Runtime& rt, const ModemSettings& mo, int index, const HolidayCalendar* calendar = nullptr);

}  // namespace zp
