#include "label_files.h"

#include <cstdio>
#include <vector>

#include "datafiles/label_tables.h"
#include "platform/files.h"
#include "runtime/xbase/dbf_table.h"

namespace zp::gen {

namespace {

bool write_if_missing(const std::string& program_dir, const char* name,
                      const std::vector<FieldDef>& fields) {
  const std::string path = resolve(program_dir, name);
  if (file_exists(path)) return true;
  const DbStatus s = DbfTable::create(path, fields);
  if (!s.ok()) {
    std::fprintf(stderr, "zulgen: %s not written: %s\n", name, s.message.c_str());
    return false;
  }
  std::printf("zulgen: wrote %s\n", path.c_str());
  return true;
}

}  // namespace

bool write_label_files(const std::string& program_dir) {
  bool ok = true;
  for (const LabelTable& t : label_tables())
    ok = write_if_missing(program_dir, t.file, fields_of_pager(t.fields)) && ok;
  return write_if_missing(program_dir, kStagingTable, fields_of_pager(delimited_fields())) && ok;
}

}  // namespace zp::gen
