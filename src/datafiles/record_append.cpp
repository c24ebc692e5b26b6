#include "datafiles/record_append.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/delimited_text.h"
#include "datafiles/progress_line.h"
#include "datafiles/record_sink.h"
#include "modem/delay_menu.h"
#include "runtime/values/value.h"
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
// numeric fields that the source does not fill, the fields that both
// tables have (with the same type), whose values go in by name, and the
// delay fields, which a record that holds no delay gets filled with the
// delay the record editor gives one.
struct Mapping {
  std::string blank;
  DbStatus blank_fault;  // a 0 that could not be written, given for every record
  std::vector<std::pair<const FieldInfo*, const FieldInfo*>> shared;  // source field, pager field
  const FieldInfo* commas = nullptr;   // PDELAY
  const FieldInfo* seconds = nullptr;  // SECDELAY
  bool from_outside = false;           // the source's text may be UTF-8
};

const FieldInfo* pager_field(const WorkArea& pager, const char* name) {
  const int i = pager.field_index(name);
  return i < 0 ? nullptr : &pager.fields()[static_cast<std::size_t>(i)];
}

Mapping map_fields(const WorkArea& source, const WorkArea& pager, SourceText text) {
  Mapping m;
  m.from_outside = text == SourceText::Outside;
  m.blank = pager.table().blank_image();
  for (const FieldInfo& f : pager.fields()) {
    const int i = source.field_index(f.name);
    if (i >= 0 && source.fields()[static_cast<std::size_t>(i)].type == f.type) {
      m.shared.push_back({&source.fields()[static_cast<std::size_t>(i)], &f});
    } else if (f.type == 'N' && m.blank_fault.ok()) {
      m.blank_fault = encode_field(f, Value::number(0), m.blank.data() + f.offset);
    }
  }
  m.commas = pager_field(pager, "PDELAY");
  m.seconds = pager_field(pager, "SECDELAY");
  return m;
}

std::string_view field_bytes(std::string_view image, const FieldInfo& f) {
  return image.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

// Text into a character field, cut to the field or padded with blanks. Text
// from outside goes in as the delimited import puts its values: valid UTF-8
// converted to CP437, bytes below 32 as blanks.
void put_text(std::string_view bytes, const FieldInfo& f, char* to, bool from_outside = false) {
  const auto width = static_cast<std::size_t>(f.width);
  if (from_outside) {
    put_import_value(bytes, to, width);
    return;
  }
  const std::size_t n = std::min(bytes.size(), width);
  bytes.copy(to, n);
  std::fill(to + n, to + width, ' ');
}

// A record without commas in PDELAY gets the default delay in both fields.
void fill_missing_delay(const Mapping& m, std::string& image) {
  if (!m.commas || !m.seconds) return;
  if (field_bytes(image, *m.commas).find_first_not_of(' ') != std::string_view::npos) return;
  const PagerDelay d = default_pager_delay();
  put_text(d.commas, *m.commas, image.data() + m.commas->offset);
  put_text(d.seconds, *m.seconds, image.data() + m.seconds->offset);
}

// The pager record of a source record. Text moves as its characters;
// other values are read and written again in the pager field's form.
DbStatus pager_record(const Mapping& m, std::string_view from, std::string& image) {
  image = m.blank;
  for (const auto& [sf, pf] : m.shared) {
    const std::string_view bytes = field_bytes(from, *sf);
    char* to = image.data() + pf->offset;
    if (pf->type == 'C')
      put_text(bytes, *pf, to, m.from_outside);
    else
      ZP_TRY(encode_field(*pf, decode_field(*sf, bytes), to));
  }
  fill_missing_delay(m, image);
  return m.blank_fault;
}

// Appends the source's live records, read in large blocks; stops at the
// first failure. The records that went in are counted in `added`.
DbStatus append_all(Context& ctx, WorkArea& source, WorkArea& pager, SourceText text,
                    std::uint32_t& added) {
  const Mapping m = map_fields(source, pager, text);
  RecordSink sink(pager);
  std::string image;  // kept for its capacity
  DbStatus s;
  ProgressLine progress(ctx, "Adding record", source.reccount());
  std::uint32_t seen = 0;
  ZP_TRY(source.table().scan(1, [&](std::uint32_t, std::string_view record) {
    progress.at(++seen);
    if (record[0] == kDeletedMark) return true;
    s = pager_record(m, record, image);
    if (s.ok()) s = sink.add(image);
    if (s.ok()) ++added;
    return s.ok();
  }));
  ZP_TRY(s);
  return sink.finish();
}

}  // namespace

bool append_to_pager_table(Context& ctx, const std::string& source_path,
                           std::string_view busy_text, SourceText text, std::uint32_t* added) {
  std::uint32_t count = 0;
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
  s = append_all(ctx, source, pager, text, count);
  if (s.ok()) s = pager.unlock();
  ctx.close_tables();
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
    return false;
  }
  if (added) *added = count;
  return true;
}

}  // namespace zp
