/*
 * Moves a group's page date by its holiday rule and weighs the result, with the group's status,
 * number and time, against the station's clock; nothing is stored.
 */
#include "service/group_claim.h"

#include "runtime/values/value.h"
#include "service/due.h"

namespace zp {

GroupSchedule group_schedule_of(const ModemSettings& mo, int index, const HolidayCalendar* calendar) {
  const std::size_t i = static_cast<std::size_t>(index);
  return group_schedule(mo.MOTAGD[i], holiday_rule(mo.MOTAGH[i]), calendar);
}

bool group_due(Runtime& rt, const ModemSettings& mo, int index, const HolidayCalendar* calendar) {
  const std::size_t i = static_cast<std::size_t>(index);
  // The moved date is tested, but the time stays as typed.
  return mo.MOTAGS[i] == 1 && !rtrim(mo.MOTAG[i]).empty() &&
         schedule_due(group_schedule_of(mo, index, calendar).date, mo.MOTAGT[i], rt.today(), rt.time_text());
}

}  // namespace zp
