// Fuzz target: an index file given as bytes, over a fixed table of the
// right structure. The index driver opens it, walks it, steps and seeks in
// it and checks it against the table; the work area attaches it as the
// program does (open check, then a walk in key order both ways); and an
// index that passed its checks takes one insert and one removal, then the
// writes of a work area on a copy of the table (an append, a key change, a
// delete) and the full check of its entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "fuzz_files.h"
#include "runtime/xbase/work_area.h"

namespace {

using namespace zp;

const std::string& table_dir() {
  static const std::string dir = [] {
    const std::string d = fuzz::scratch_dir() + "/ntx";
    std::error_code ec;
    if (!std::filesystem::create_directory(d, ec) || !fuzz::make_keyed_table(d, fuzz::kKeyedRecords))
      fuzz::broken("the keyed table can be made");
    return d;
  }();
  return dir;
}

// Steps through at most `limit` items from `c` with next (or prev).
void step_through(NtxIndex& ix, NtxCursor& c, bool forward, int limit) {
  for (int i = 0; i < limit && c.valid; ++i)
    if (!(forward ? ix.next(c) : ix.prev(c)).ok()) return;
}

void drive_index(const std::string& path, DbfTable& table) {
  NtxIndex ix;
  NtxOptions o;
  o.read_only = true;
  if (!ix.open(path, o).ok()) return;
  ix.walk([](std::string_view, std::uint32_t) {});
  NtxCursor c;
  if (ix.first(c).ok()) step_through(ix, c, true, 64);
  if (ix.last(c).ok()) step_through(ix, c, false, 64);
  if (ix.seek(c, "Clark").ok()) step_through(ix, c, true, 8);
  if (ix.seek_entry(c, "ADAMS", 40).ok()) step_through(ix, c, false, 8);
  ix.check_against(table);
}

// The work area's own open check; then every record in key order.
bool drive_work_area(const std::string& table_path, const std::string& path) {
  WorkArea area;
  if (!area.use(table_path, OpenMode::Shared, true).ok()) fuzz::broken("the keyed table opens");
  drive_index(path, area.table());
  if (!area.set_index({path}).ok() || !area.check_indexes().ok()) return false;
  const std::uint32_t count = area.reccount();
  std::uint32_t steps = 0;
  for (DbStatus s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1))
    if (++steps > count) fuzz::broken("a walk in key order ends after the last entry");
  for (DbStatus s = area.go_bottom(); s.ok() && !area.bof() && !area.eof(); s = area.skip(-1)) {
  }
  area.seek("baker");
  area.seek("DAV", true);
  return true;
}

void change_index(const std::string& path) {
  NtxIndex ix;
  NtxOptions o;
  o.mode = OpenMode::Exclusive;
  if (!ix.open(path, o).ok()) return;
  if (ix.insert("Clark", 7).ok()) ix.remove("Clark", 7);
  ix.walk([](std::string_view, std::uint32_t) {});
}

void change_through_work_area(const std::string& dir, const std::string& path) {
  const std::string table = dir + "/work.dbf";
  std::error_code ec;
  if (!std::filesystem::copy_file(dir + "/" + fuzz::kKeyedTable, table,
                                  std::filesystem::copy_options::overwrite_existing, ec))
    fuzz::broken("the keyed table can be copied");
  WorkArea area;
  if (!area.use(table, OpenMode::Exclusive).ok()) fuzz::broken("the copy of the keyed table opens");
  if (!area.set_index({path}).ok() || !area.check_indexes().ok()) return;
  area.append_record({{"NAME", Value::text("Clark")}});
  if (area.go_to(5).ok() && area.put("NAME", Value::text("aaa")).ok()) area.commit();
  if (area.seek("DAVIS").ok() && area.found()) area.delete_record();
  area.go_top();
  area.verify_indexes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = table_dir();
  const std::string path = fuzz::put_file(dir, "input.ntx", data, size);
  if (!drive_work_area(dir + "/" + fuzz::kKeyedTable, path)) return 0;
  change_index(path);
  change_through_work_area(dir, path);
  return 0;
}
