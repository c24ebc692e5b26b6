/*
 * Creates empty database tables at a given path, taking the columns from the shared field lists by
 * way of fields_of_pager.
 */
#include "label_files.h"

#include "datafiles/label_tables.h"
#include "runtime/xbase/dbf_table.h"

namespace zp::gen {

DbStatus make_label_table(std::size_t which, const std::string& path) {
  return DbfTable::create(path, fields_of_pager(label_tables().at(which).fields));
}

DbStatus make_staging_table(const std::string& path) {
  return DbfTable::create(path, fields_of_pager(delimited_fields()));
}

}  // namespace zp::gen
