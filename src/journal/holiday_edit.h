// Changes to the holiday calendar "ZULHOLID.DBF" from the holiday screen
// and its import, safe between stations: a change locks its row (refused
// at once when another station has it), an add holds the append lock while
// it looks for the same holiday, an import holds the table's file lock, and
// a delete marks the row deleted. The rows marked deleted go when a station
// can have the table to itself (pack_holidays_if_alone).
//
// Floor: the station's own tables, beside the store.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "journal/holidays.h"
#include "runtime/xbase/work_area.h"

namespace zp {

enum class HolidayEdit {
  Done,
  Duplicate,  // the day is a holiday already
  Busy,       // another station holds the row or the table
  Failed,     // the table refused: the message says why
};

struct HolidayImportCounts {
  int added = 0, changed = 0, unchanged = 0;
};

class HolidayTable {
 public:
  HolidayTable(std::string dir, Clock* clock);

  // Opens the table shared, making it when it is missing.
  DbStatus open();
  void close();

  // The live rows with their record numbers, in table order.
  std::vector<std::pair<std::uint32_t, Holiday>> rows();

  HolidayEdit add(const Holiday& holiday, std::string& error);
  HolidayEdit change(std::uint32_t recno, const Holiday& holiday, std::string& error);
  HolidayEdit remove(std::uint32_t recno, std::string& error);

  // What an import of `holidays` would do to the table as it stands.
  HolidayImportCounts count_import(const std::vector<Holiday>& holidays);
  // The import, under the table's file lock: a holiday already there (the
  // same date, or an every-year row on its month and day) takes the new
  // name and flag; any other is added.
  HolidayEdit import(const std::vector<Holiday>& holidays, HolidayImportCounts& counts,
                     std::string& error);

 private:
  // The live row holding the same holiday as `h`, other than `except`; 0 when none.
  std::uint32_t find_same(const Holiday& h, std::uint32_t except);
  DbStatus write_row(const Holiday& h);
  DbStatus append_row(const Holiday& h);

  std::string dir_;
  Clock* clock_;
  WorkArea area_;
};

// Removes the rows marked deleted when no other station has the table open;
// otherwise leaves them for later.
void pack_holidays_if_alone(const std::string& dir, Clock* clock);

// Sets the wake-up rule of one record (by its NAME and BEEP_PHONE as
// stored): a rule writes the record's row (under that row's lock, or the
// append lock for a new row), none removes it so the default holds. The
// table is made when missing. Busy when another station holds the row.
HolidayEdit set_wake_rule(const std::string& dir, Clock* clock, const std::string& name,
                          const std::string& beep_phone, const HolidayRule* rule, std::string& error);

// Removes the rows of records that no longer exist (`live(name, number)`
// false) and packs the table, when no other station has it open.
void prune_wake_rules(const std::string& dir, Clock* clock,
                      const std::function<bool(const std::string&, const std::string&)>& live);

}  // namespace zp
