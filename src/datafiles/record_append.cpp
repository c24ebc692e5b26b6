#include "datafiles/record_append.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/record_sink.h"
#include "runtime/xbase/field_codec.h"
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

// How a record of the source becomes a record of the pager table, made
// ready once for the whole run: the pager table's blank record with 0 in its
// numeric fields that the source does not fill, and the fields that both
// tables have (with the same type), whose values go in by name.
struct Mapping {
  std::string blank;
  DbStatus blank_fault;  // a 0 that could not be written, given for every record
  std::vector<std::pair<const FieldInfo*, const FieldInfo*>> shared;  // source field, pager field
};

Mapping map_fields(const WorkArea& source, const WorkArea& pager) {
  Mapping m;
  m.blank = pager.table().blank_image();
  for (const FieldInfo& f : pager.fields()) {
    const int i = source.field_index(f.name);
    if (i >= 0 && source.fields()[static_cast<std::size_t>(i)].type == f.type) {
      m.shared.push_back({&source.fields()[static_cast<std::size_t>(i)], &f});
    } else if (f.type == 'N' && m.blank_fault.ok()) {
      m.blank_fault = encode_field(f, Value::number(0), m.blank.data() + f.offset);
    }
  }
  return m;
}

// The pager record of a source record. Text moves as its bytes (cut to the
// pager field or padded with blanks); other values are read and written
// again in the pager field's form.
DbStatus pager_record(const Mapping& m, std::string_view from, std::string& image) {
  image = m.blank;
  for (const auto& [sf, pf] : m.shared) {
    const std::string_view bytes =
        from.substr(static_cast<std::size_t>(sf->offset), static_cast<std::size_t>(sf->width));
    char* to = image.data() + pf->offset;
    if (pf->type == 'C')
      bytes.copy(to, std::min(bytes.size(), static_cast<std::size_t>(pf->width)));
    else
      ZP_TRY(encode_field(*pf, decode_field(*sf, bytes), to));
  }
  return m.blank_fault;
}

// Appends the source's live records, read in large blocks; stops at the
// first failure.
DbStatus append_all(WorkArea& source, WorkArea& pager) {
  const Mapping m = map_fields(source, pager);
  RecordSink sink(pager);
  std::string image;  // kept for its capacity
  DbStatus s;
  ZP_TRY(source.table().scan(1, [&](std::uint32_t, std::string_view record) {
    if (record[0] == kDeletedMark) return true;
    s = pager_record(m, record, image);
    if (s.ok()) s = sink.add(image);
    return s.ok();
  }));
  ZP_TRY(s);
  return sink.finish();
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
    case PagerOpen::IndexHeld:
      break;
    case PagerOpen::Quit:
      ctx.st.LOOPER = 0;
      [[fallthrough]];
    case PagerOpen::Busy:
    case PagerOpen::TableFault:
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
