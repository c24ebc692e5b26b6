/*
 * Gives the fuzz targets a scratch directory, a way to put input bytes there as a file, and a
 * small table with fixed contents. A function-local static holds the directory, so the first
 * scratch_dir call makes it and later calls return the same path. File and directory failures end
 * in broken, which aborts, while make_keyed_table returns false and leaves that choice to its
 * caller.
 */
#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/xbase/work_area.h"

namespace zp::fuzz {

namespace {

struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "zulfuzz.XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer of templ.
    if (!::mkdtemp(templ.data())) broken("a scratch directory can be made");
    path = templ;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& scratch_dir() {
  static const ScratchDir dir;
  return dir.path;
}

std::string put_file(const std::string& dir, std::string_view name, const std::uint8_t* data,
                     std::size_t size) {
  const std::string path = dir + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) broken("the input can be written to the scratch directory");
  return path;
}

// Index 0 and 6 both give "ADAMS", 3 gives an empty name and 10 gives "10", so keys include
// duplicates and a blank.
std::string keyed_name(int i) {
  static const char* const kNames[] = {"ADAMS", "baker", "Clark", "", "DAVIS", "EVANS", "ADAMS"};
  return std::string(kNames[i % 7]) + (i % 3 ? std::to_string(i % 97) : "");
}

bool make_keyed_table(const std::string& dir, int records) {
  const std::string path = dir + "/" + kKeyedTable;
  const std::vector<FieldDef> fields = {
      {"NAME", 'C', 10, 0}, {"NOTE", 'C', 6, 0}, {"AMOUNT", 'N', 5, 0}};
  if (!DbfTable::create(path, fields, nullptr, true).ok()) return false;
  WorkArea area;
  if (!area.use(path, OpenMode::Exclusive).ok()) return false;
  for (int i = 0; i < records; ++i) {
    if (!area.append_record({{"NAME", Value::text(keyed_name(i))},
                             {"NOTE", Value::text(std::to_string(i))},
                             {"AMOUNT", Value::number(i * 7 % 1000)}})
             .ok())
      return false;
    if (i % 11 == 5 && !area.delete_record().ok()) return false;
  }
  return area.close().ok();
}

void broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace zp::fuzz
