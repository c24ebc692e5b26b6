// Copies between a work area and other files: another table (fields matched
// by name) and delimited text. Part of the work-area API (work_area.h).
#include <cstring>

#include "platform/files.h"
#include "runtime/xbase/delimited.h"
#include "runtime/xbase/field_codec.h"
#include "runtime/xbase/work_area.h"

namespace zp {

namespace {

// The value of `v` for a field of another type, as the copy by name moves it.
Value convert_for(const FieldInfo& to, const Value& v) {
  const char want = to.type == 'F' ? 'N' : to.type;
  if (v.type_letter() == want || want == 'C') return v;
  if (!v.is_text()) return Value();  // no sensible conversion: left blank
  return delimited_value(to, v.str());
}

}  // namespace

// Walks the records in the area's current order, so an open index decides the order of the copy
// and hidden deleted records are left out. An empty name list takes every field. The area ends at
// the end of its table.
DbStatus WorkArea::copy_to(const std::string& path, const std::vector<std::string>& field_names) {
  ZP_TRY(need_open());
  std::vector<int> chosen;
  if (field_names.empty()) {
    for (std::size_t i = 0; i < fields().size(); ++i) chosen.push_back(static_cast<int>(i));
  } else {
    for (const auto& n : field_names) {
      const int i = field_index(n);
      if (i < 0) return DbStatus::fail(DbCode::NotFound, "no field " + n);
      chosen.push_back(i);
    }
  }
  // Checked before create touches the target path.
  if (resolve_path(path) == table_.path())
    return DbStatus::fail(DbCode::BadArgument, "a table cannot be copied onto itself: " + path);
  std::vector<FieldDef> defs;
  for (int i : chosen) {
    const FieldInfo& f = fields()[static_cast<std::size_t>(i)];
    // The F type becomes N while width and decimals stay, which lets the loop below move field
    // bytes without decoding them.
    defs.push_back({f.name, f.type == 'F' ? 'N' : f.type, f.width, f.decimals});
  }
  ZP_TRY(DbfTable::create(path, defs, options_.clock, true));
  DbfTable out;
  TableOptions o;
  o.mode = OpenMode::Exclusive;
  o.clock = options_.clock;
  o.gate = options_.gate;
  ZP_TRY(out.open(path, o));
  const std::string blank = out.blank_image();
  // With an index open, the steps share its read lock instead of taking it for each record.
  BatchedWalk batch(*this);
  ZP_TRY(go_top());
  while (!eof_) {
    std::string image = blank;
    // A deleted record that the walk shows stays marked deleted in the copy.
    image[0] = buffer_[0];
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      const FieldInfo& from = fields()[static_cast<std::size_t>(chosen[k])];
      const FieldInfo& to = out.fields()[k];
      // The k-th chosen field is the k-th field of the target, but at another offset. If NAME
      // (width 10) and CITY (width 8) stand at offsets 1 and 11, copying CITY alone moves 8 bytes
      // from 11 to 1.
      std::memcpy(image.data() + to.offset, buffer_.data() + from.offset, static_cast<std::size_t>(to.width));
    }
    std::uint32_t r = 0;
    ZP_TRY(out.append(image, r));
    ZP_TRY(skip(1));
  }
  out.close();
  return DbStatus::success();
}

// Reads the source in record number order and appends its rows one by one through append_image,
// which also updates the open indexes. Rows appended before a failure are not taken back.
DbStatus WorkArea::append_from(const std::string& path, const Progress& progress) {
  ZP_TRY(need_open());
  DbfTable src;
  TableOptions o;
  o.mode = OpenMode::Shared;
  o.read_only = true;
  o.clock = options_.clock;
  ZP_TRY(src.open(path, o));
  // Target field -> source field, by name.
  std::vector<int> from(fields().size(), -1);
  // A target field the source lacks keeps -1 and stays blank in each new record.
  for (std::size_t i = 0; i < fields().size(); ++i) from[i] = src.field_index(fields()[i].name);
  const bool hide = hide_deleted();
  begin_bulk();
  // The scan's callback can only answer go on or stop, so an append failure is kept here and
  // checked after the scan.
  DbStatus s;
  DbStatus scan = src.scan(1, [&](std::uint32_t r, std::string_view rec) {
    if (progress) progress(r);
    if (hide && rec[0] == kDeletedMark) return true;
    std::string image = table_.blank_image();
    image[0] = rec[0] == kDeletedMark ? kDeletedMark : kLiveMark;
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (from[i] < 0) continue;
      const FieldInfo& sf = src.fields()[static_cast<std::size_t>(from[i])];
      const FieldInfo& tf = fields()[i];
      const Value v = convert_for(tf, decode_field(sf, rec.substr(static_cast<std::size_t>(sf.offset),
                                                                   static_cast<std::size_t>(sf.width))));
      if (v.type() == Value::Type::Undefined) continue;
      // A value that cannot be encoded costs only its field: the record is still appended.
      if (!encode_field(tf, v, image.data() + tf.offset).ok()) continue;
    }
    s = append_image(image);
    return s.ok();
  });
  // Ends the bulk before either status is looked at, since an early return would leave the indexes
  // held for update.
  const DbStatus synced = end_bulk();
  ZP_TRY(scan);
  ZP_TRY(s);
  return synced;
}

DbStatus WorkArea::copy_to_delimited(const std::string& path, char quote) {
  ZP_TRY(need_open());
  DbFile out;
  ZP_TRY(out.create(resolve_path(path), true));
  out.set_gate(options_.gate);
  std::string pending;
  std::uint64_t pos = 0;
  BatchedWalk batch(*this);
  ZP_TRY(go_top());
  while (!eof_) {
    pending += delimited_line(fields(), buffer_, quote);
    pending += "\r\n";
    // Lines gather to at least 64 KB per write; the last line may carry the block past that size.
    if (pending.size() >= 64 * 1024) {
      batch.pause();  // the target may be a slow device: no lock held over its write
      ZP_TRY(out.write_at(pos, pending));
      pos += pending.size();
      pending.clear();
    }
    ZP_TRY(skip(1));
  }
  // Writes what is left below the threshold.
  ZP_TRY(out.write_at(pos, pending));
  return out.sync();
}

// Values go to fields by position, not by name. A line cut by a block's end waits in `carry` for
// the next block.
DbStatus WorkArea::append_from_delimited(const std::string& path, char quote) {
  ZP_TRY(need_open());
  DbFile in;
  ZP_TRY(in.open(resolve_path(path), true));
  std::uint64_t pos = 0;
  std::string carry;
  std::string block(64 * 1024, '\0');
  bool at_end = false;
  auto take_line = [&](std::string_view line) -> DbStatus {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return DbStatus::success();
    const std::vector<std::string> values = parse_delimited_line(line, quote);
    std::string image = table_.blank_image();
    // Missing values leave the remaining fields blank, and surplus values are ignored.
    for (std::size_t i = 0; i < fields().size() && i < values.size(); ++i) {
      const FieldInfo& f = fields()[i];
      // A memo field still uses up its position, so the later values stay in step.
      if (f.type == 'M') continue;
      // Here a value that does not fit ends the whole import, unlike in append_from.
      ZP_TRY(encode_field(f, delimited_value(f, values[i]), image.data() + f.offset));
    }
    return append_image(image);
  };
  auto take_all = [&]() -> DbStatus {
    while (!at_end) {
      std::size_t got = 0;
      ZP_TRY(in.read_some(pos, block.data(), block.size(), got));
      pos += got;
      std::string_view chunk(block.data(), got);
      // The end-of-file byte ends the text.
      const std::size_t eof_byte = chunk.find('\x1A');
      if (eof_byte != std::string_view::npos) {
        chunk = chunk.substr(0, eof_byte);
        at_end = true;
      }
      // A short read counts as the end of the file.
      if (got < block.size()) at_end = true;
      carry.append(chunk);
      std::size_t start = 0;
      for (std::size_t nl; (nl = carry.find('\n', start)) != std::string::npos; start = nl + 1)
        ZP_TRY(take_line(std::string_view(carry).substr(start, nl - start)));
      // Keeps only the unfinished line: from "a,b\nc," the line "a,b" is taken, `start` is 4 and
      // "c," remains.
      carry.erase(0, start);
      if (carry.size() > 1024 * 1024) return DbStatus::fail(DbCode::BadArgument, "line too long in " + path);
    }
    // The last line may lack its newline; an empty rest adds nothing.
    return take_line(carry);
  };
  // One batch: the table synced once at its end.
  begin_bulk();
  const DbStatus s = take_all();
  const DbStatus synced = end_bulk();
  ZP_TRY(s);
  return synced;
}

}  // namespace zp
