/*
 * Turns field names into column positions once and then reads records through those positions. A
 * PassFields fits the table layout it was built from, so entry_view and field_number need a work
 * area with that same layout, standing on the record wanted.
 */
#include "service/pass_fields.h"

#include <charconv>
#include <cmath>

#include "runtime/values/value.h"

namespace zp {

PassFields::PassFields(const WorkArea& area) {
  name = area.field_index("NAME");
  from = area.field_index("FROM");
  beep_phone = area.field_index("BEEP_PHONE");
  // Entries count from 1 and the arrays from 0, so entry 3 is kept at index 2.
  for (int n = 1; n <= kEntries; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    dialed[i] = area.field_index(numbered("DIALED", n));
    date[i] = area.field_index(numbered("DATE2CALL", n));
    time[i] = area.field_index(numbered("TIME2CALL", n));
    send_name[i] = area.field_index(numbered("SENDNAME", n));
  }
  for (int d = 1; d <= kWeekdays; ++d) {
    const std::size_t i = static_cast<std::size_t>(d - 1);
    wake_flag[i] = area.field_index(numbered("WD", d));
    wake_time[i] = area.field_index(kWakeTimeFields[i]);
  }
  for (int g = 1; g <= kTagGroups; ++g)
    tag[static_cast<std::size_t>(g - 1)] = area.field_index(numbered("PAGE_TAG", g));
}

double field_number(const WorkArea& area, int field) { return val(area.raw(field)); }

EntryView entry_view(const WorkArea& area, const PassFields& at, int n) {
  const std::size_t i = static_cast<std::size_t>(n - 1);
  EntryView e;
  e.dialed = field_number(area, at.dialed[i]);
  e.date = date_from_dtos(area.raw(at.date[i]));
  e.time = area.raw(at.time[i]);
  e.send_name = area.raw(at.send_name[i]);
  return e;
}

std::string whole_number_text(double n) {
  constexpr double kLimit = 1e15;
  // Fractions, NaN, infinities and magnitudes from 1e15 up go through num_text; what remains fits
  // a long long exactly, and its sign and digits fit the buffer. 42.0 gives "42".
  if (n != std::floor(n) || std::fabs(n) >= kLimit) return ltrim(num_text(n));
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n)).ptr;
  return std::string(buf, end);
}

std::string hhmm(const DateTime& t) {
  // Two digits each, so hour 7, minute 5 gives "07:05".
  return {static_cast<char>('0' + t.hour / 10), static_cast<char>('0' + t.hour % 10), ':',
          static_cast<char>('0' + t.minute / 10), static_cast<char>('0' + t.minute % 10)};
}

}  // namespace zp
