#include "pager_files.h"

#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/ntx_index.h"
#include "store/pager_fields.h"

namespace zp::gen {

DbStatus make_pager_table(const std::string& path, const Making&) {
  return DbfTable::create(path, pager_fields());
}

DbStatus make_pager_index(const std::string& path, const Making& making) {
  // Opened shared: the table's file lock is taken while it is read, so no
  // station changes the records under the build.
  DbfTable table;
  ZP_TRY(table.open(resolve(making.program_dir, kPagerTable), TableOptions{}));
  return NtxIndex::build(path, kPagerKey, table);
}

}  // namespace zp::gen
