#include "datafiles/record_append.h"

#include <utility>
#include <vector>

#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr int kLockTries = 5;

bool lock_pager_file(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  for (int attempt = 1; attempt <= kLockTries; ++attempt) {
    if (area.lock_file().ok()) return true;
    if (attempt < kLockTries) ctx.rt.inkey(1.0);
  }
  return false;
}

// The values a record of the source gives the pager table: its fields that
// the pager table has too (with the same type), and 0 in the pager table's
// numeric fields that the source does not fill.
struct Mapping {
  std::vector<std::pair<int, std::string>> shared;  // source field -> pager field name
  std::vector<std::string> zeros;                   // pager numeric fields not in the source
};

Mapping map_fields(const WorkArea& source, const WorkArea& pager) {
  Mapping m;
  for (const FieldInfo& f : pager.fields()) {
    const int i = source.field_index(f.name);
    if (i >= 0 && source.fields()[static_cast<std::size_t>(i)].type == f.type)
      m.shared.push_back({i, f.name});
    else if (f.type == 'N')
      m.zeros.push_back(f.name);
  }
  return m;
}

// Appends the source's live records; stops at the first failure.
DbStatus append_all(WorkArea& source, WorkArea& pager) {
  const Mapping m = map_fields(source, pager);
  const std::uint32_t count = source.reccount();
  for (std::uint32_t r = 1; r <= count; ++r) {
    ZP_TRY(source.go_to(r));
    if (source.deleted()) continue;
    std::vector<std::pair<std::string, Value>> values;
    for (const auto& [i, name] : m.shared) values.push_back({name, source.get(i)});
    for (const std::string& name : m.zeros) values.push_back({name, Value::number(0)});
    ZP_TRY(pager.append_record(values));
  }
  return pager.commit();
}

}  // namespace

bool append_to_pager_table(Context& ctx, const std::string& source_path,
                           std::string_view busy_text) {
  WorkArea source(&ctx.rt.clock);  // no settings: deleted records are seen, and skipped
  DbStatus s = source.use(source_path, OpenMode::Shared, true);
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
    return false;
  }
  switch (open_pager_table(ctx)) {
    case PagerOpen::Ready:
    case PagerOpen::IndexMissing:  // in record order; the clean-up rebuilds the index
      break;
    case PagerOpen::Quit:
      ctx.st.LOOPER = 0;
      [[fallthrough]];
    case PagerOpen::Busy:
      ctx.close_tables();
      return false;
  }
  WorkArea& pager = ctx.areas.current();
  if (!lock_pager_file(ctx)) {
    ctx.close_tables();
    ctx.rt.con.qout(busy_text);
    ctx.rt.wait_key();
    return false;
  }
  s = append_all(source, pager);
  if (s.ok()) s = pager.unlock();
  ctx.close_tables();
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
    return false;
  }
  return true;
}

}  // namespace zp
