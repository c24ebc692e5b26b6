#include "pager_files.h"

#include <cstdio>

#include "platform/files.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/ntx_index.h"
#include "store/pager_fields.h"

namespace zp::gen {

namespace {

bool report(const DbStatus& s, const char* what) {
  if (s.ok()) return true;
  std::fprintf(stderr, "zulgen: %s not written: %s\n", what, s.message.c_str());
  return false;
}

}  // namespace

bool write_pager_files(const std::string& program_dir) {
  const std::string table_path = resolve(program_dir, kPagerTable);
  if (!file_exists(table_path)) {
    if (!report(DbfTable::create(table_path, pager_fields()), kPagerTable)) return false;
    std::printf("zulgen: wrote %s\n", table_path.c_str());
  }
  const std::string index_path = resolve(program_dir, kPagerIndex);
  if (file_exists(index_path)) return true;
  // Opened shared: the build takes the table's file lock while it reads, so
  // no station changes the records under it.
  DbfTable table;
  if (!report(table.open(table_path, TableOptions{}), kPagerIndex)) return false;
  if (!report(NtxIndex::build(index_path, kPagerKey, table), kPagerIndex)) return false;
  std::printf("zulgen: wrote %s\n", index_path.c_str());
  return true;
}

}  // namespace zp::gen
