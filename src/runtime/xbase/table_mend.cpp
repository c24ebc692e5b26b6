#include "runtime/xbase/table_mend.h"

#include "runtime/xbase/dbf_table.h"

namespace zp {

DbStatus mend_table_header(const std::string& path, std::size_t* lost_records, Clock* clock) {
  if (lost_records) *lost_records = 0;
  DbfTable table;
  TableOptions o;
  o.mode = OpenMode::Exclusive;
  o.clock = clock;
  // Opened as damaged tables are, so that the engine's reason comes back
  // and nothing is written to a table that is not one of the states above.
  o.allow_damaged = true;
  ZP_TRY(table.open(path, o));
  if (!table.damage().ok()) return table.damage();
  if (lost_records) *lost_records = table.lost_tail_records();
  ZP_TRY(table.mend());
  table.close();
  return DbStatus::success();
}

}  // namespace zp
