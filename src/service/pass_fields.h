// What the service's passes read from every record, found once per run by
// the fields' places in the table rather than by name for every record, and
// the few texts a pass shows made without a formatting call: a pass at
// pacing 0 costs a small multiple of a plain walk of the table.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "runtime/values/dates.h"
#include "runtime/xbase/work_area.h"
#include "state/modem_settings.h"
#include "state/working_copy.h"
#include "store/pager_fields.h"

namespace zp {

struct PassFields {
  explicit PassFields(const WorkArea& area);
  int name = -1, from = -1, beep_phone = -1;
  std::array<int, kEntries> dialed{}, date{}, time{}, send_name{};
  std::array<int, kWeekdays> wake_flag{}, wake_time{};  // Monday first
  std::array<int, kTagGroups> tag{};
};

// Entry n (1..9) of the current record as the records pass shows it; the
// texts are views of the record's buffer, valid until the next move.
struct EntryView {
  double dialed = 0;
  Date date;
  std::string_view time, send_name;
};
EntryView entry_view(const WorkArea& area, const PassFields& at, int n);

// A numeric field's value.
double field_number(const WorkArea& area, int field);

// A number as num_text() gives it without its leading blanks, for whole
// numbers without a formatting call.
std::string whole_number_text(double n);

// "HH:MM" of a time of day.
std::string hhmm(const DateTime& t);

}  // namespace zp
