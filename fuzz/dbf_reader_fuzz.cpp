// Fuzz target: a table file given as bytes, opened and walked the way the
// program does it. First shared and read-only with damage allowed (every
// record read and every field decoded, forwards and back), then exclusive
// and writable with deleted records hidden, where closing corrects a header
// count that is too low; a table that opens that way also takes an append,
// a change and a delete, and is packed and walked again.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "runtime/values/run_settings.h"
#include "runtime/xbase/work_area.h"

namespace {

using namespace zp;

// Every visible record from the top, every field, then back from the bottom.
void walk(WorkArea& area) {
  const std::uint32_t count = area.reccount();
  std::uint32_t steps = 0;
  for (DbStatus s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) {
    if (++steps > count) fuzz::broken("a walk from the top ends after the last record");
    for (int i = 0; i < static_cast<int>(area.fields().size()); ++i) {
      area.get(i);
      area.raw(i);
    }
  }
  steps = 0;
  for (DbStatus s = area.go_bottom(); s.ok() && !area.bof() && !area.eof(); s = area.skip(-1))
    if (++steps > count) fuzz::broken("a walk from the bottom ends at the first record");
  area.go_to(count / 2 + 1);
  area.locate_text("A");
}

// A value of the field's type (a field of another type gets text).
Value value_for(const FieldInfo& f) {
  switch (f.type) {
    case 'N': return Value::number(-12.5, 1);
    case 'D': return Value::date(Date::from_ymd(2026, 12, 25));
    case 'L': return Value::logical(true);
    default: return Value::text("changed");
  }
}

void change(WorkArea& area) {
  if (!area.append_blank().ok()) return;
  for (int i = 0; i < static_cast<int>(area.fields().size()); ++i) area.put(i, value_for(area.fields()[i]));
  area.go_top();
  if (!area.eof()) area.delete_record();
  if (area.pack().ok()) walk(area);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::put_file(fuzz::scratch_dir(), "input.dbf", data, size);
  {
    TableOptions o;
    o.read_only = true;
    o.allow_damaged = true;
    WorkArea area;
    if (area.use(path, o).ok()) walk(area);
  }
  {
    RunSettings hide_deleted;
    hide_deleted.deleted = true;
    WorkArea area(nullptr, &hide_deleted);
    if (area.use(path, OpenMode::Exclusive).ok()) {
      walk(area);
      change(area);
    }
  }
  return 0;
}
