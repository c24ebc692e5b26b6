// When the service pages: the due tests of page entries, group schedules
// and wake-up calls, apart from the screen so that they can be tested alone.
//
// A schedule (an entry's date and time, a group's page date and time) is due
// when its date is before today, or is today and its time has come; an empty
// date is due at once, and a blank time has always come. Times are compared
// as text over the schedule's five characters, so "14:30" has come at the
// check time "14:30".
//
// A wake-up call is placed once a day: the service remembers, per record,
// the date and check time of its last visit, and the call is due when that
// visit lay before today's wake-up time (an earlier day counts as before) and
// the check time now is at or after it. On a record's first visit of a run
// it is due only when the check time equals the wake-up time. A wake-up time
// that is not a time of day (HH:MM, 00-23, 00-59) is never due.
#pragma once

#include <cstdint>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/dates.h"

namespace zp {

bool schedule_due(Date date, std::string_view time, Date today, std::string_view now_hhmm);

// True for "HH:MM" with hours 00 to 23 and minutes 00 to 59.
bool valid_time_of_day(std::string_view time);

struct Visit {
  Date day;
  std::string check;  // HH:MM
};

bool wake_up_due(std::string_view wake_time, const std::optional<Visit>& last, Date today,
                 std::string_view check);

// The last visit of each record in one run of the service, by record
// number: a day and a minute a record, so that a run over a million records
// keeps a few megabytes.
class VisitLog {
 public:
  std::optional<Visit> last(std::uint32_t record) const;
  void visit(std::uint32_t record, const Visit& v);

 private:
  struct Packed {
    std::int32_t day = 0;
    std::int16_t minute = -1;  // -1: not visited
  };
  std::vector<Packed> visits_;
};

}  // namespace zp
