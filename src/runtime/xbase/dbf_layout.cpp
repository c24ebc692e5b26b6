/*
 * Converts table headers and field descriptors between structs and their little-endian disk bytes,
 * and checks field lists from either side. For a new table, layout_fields turns the caller's
 * definitions into placed fields, from which the two length functions and the encoders work. For
 * an existing one, the decoded header goes into parse_dbf_fields, which decodes and places each
 * descriptor. Reading accepts more than creation does: longer names, wider character fields and
 * the types F and M.
 */
#include "runtime/xbase/dbf_layout.h"

#include <cstring>

#include "runtime/values/value.h"
#include "runtime/xbase/le_bytes.h"

namespace zp {

DbfHeaderBytes encode_dbf_header(const DbfHeader& h) {
  // Starts all zero, so the bytes not set below are written as zeros.
  DbfHeaderBytes b{};
  b[0] = h.version;
  // The year is one byte counted from 1900: 2024 is stored as 124, and 2155 is the last that fits.
  b[1] = static_cast<unsigned char>(h.year - 1900);
  b[2] = static_cast<unsigned char>(h.month);
  b[3] = static_cast<unsigned char>(h.day);
  le::put32(&b[4], h.record_count);
  le::put16(&b[8], h.header_length);
  le::put16(&b[10], h.record_length);
  b[kDbfLanguageOffset] = kDbfLanguageCp437;
  return b;
}

DbfHeader decode_dbf_header(const DbfHeaderBytes& b) {
  DbfHeader h;
  h.version = b[0];
  h.year = 1900 + b[1];
  h.month = b[2];
  h.day = b[3];
  h.record_count = le::get32(&b[4]);
  h.header_length = le::get16(&b[8]);
  h.record_length = le::get16(&b[10]);
  return h;
}

DbfFieldBytes encode_dbf_field(const FieldInfo& f) {
  DbfFieldBytes b{};
  // At most 10 of the 11 name bytes are filled, so a zero always ends the name.
  std::memcpy(b.data(), f.name.data(), std::min<std::size_t>(f.name.size(), kMaxFieldNameLength));
  b[11] = static_cast<unsigned char>(f.type);
  b[16] = static_cast<unsigned char>(f.width);
  b[17] = static_cast<unsigned char>(f.decimals);
  return b;
}

FieldInfo decode_dbf_field(const DbfFieldBytes& b) {
  FieldInfo f;
  std::size_t n = 0;
  while (n < 11 && b[n] != 0) ++n;
  // Upper case without trailing blanks, because field lookup compares with the stored name
  // exactly.
  f.name = upper(rtrim(std::string_view(reinterpret_cast<const char*>(b.data()), n)));
  f.type = static_cast<char>(b[11]);
  f.width = b[16];
  f.decimals = b[17];
  if (f.type == 'C') {
    // Other programs keep character widths above 255 in the decimals byte.
    f.width = b[16] | (b[17] << 8);
    // That byte was the high half of the width, not decimals: bytes 44 and 1 give 44 + 256 = 300.
    f.decimals = 0;
  }
  return f;
}

namespace {

// Letters, digits and _, a letter first (names are upper case by now).
bool name_characters_ok(const std::string& n) {
  if (n.empty() || !(n[0] >= 'A' && n[0] <= 'Z')) return false;
  for (char c : n)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The length limit holds for creation only; parsing checks just the characters, so an 11-character
// name can still be read.
bool valid_name(const std::string& n) { return n.size() <= kMaxFieldNameLength && name_characters_ok(n); }

DbStatus bad(const std::string& field, const std::string& why) {
  return DbStatus::fail(DbCode::BadArgument, "field " + field + ": " + why);
}

}  // namespace

std::uint16_t dbf_header_length(std::size_t field_count) {
  // The 2 covers the terminator and the zero byte written after it: 3 fields give 32 + 96 + 2 =
  // 130.
  return static_cast<std::uint16_t>(kDbfHeaderSize + kDbfFieldSize * field_count + 2);
}

std::uint16_t dbf_record_length(const std::vector<FieldInfo>& fields) {
  // Starts at 1 for the delete mark. The sum fits 16 bits for any list that layout_fields
  // accepted.
  std::size_t n = 1;
  for (const auto& f : fields) n += static_cast<std::size_t>(f.width);
  return static_cast<std::uint16_t>(n);
}

// On failure `out` may hold the fields accepted so far, so use it only after success.
DbStatus layout_fields(const std::vector<FieldDef>& defs, std::vector<FieldInfo>& out) {
  out.clear();
  if (defs.empty()) return DbStatus::fail(DbCode::BadArgument, "a table needs at least one field");
  if (defs.size() > 1000) return DbStatus::fail(DbCode::BadArgument, "too many fields");
  int offset = 1;
  for (const auto& d : defs) {
    FieldInfo f;
    f.name = upper(d.name);
    f.type = static_cast<char>(upper(std::string(1, d.type))[0]);
    f.width = d.width;
    f.decimals = d.decimals;
    if (!valid_name(f.name)) return bad(f.name, "bad name");
    // Both names are upper case here, so "Name" and "NAME" clash.
    for (const auto& o : out)
      if (o.name == f.name) return bad(f.name, "name used twice");
    switch (f.type) {
      case 'C':
        if (f.width < 1 || f.width > 254 || f.decimals != 0) return bad(f.name, "bad width");
        break;
      case 'N':
        // Decimals need room for the point and one digit before it: width 5 allows up to 3, widths
        // 1 and 2 allow none.
        if (f.width < 1 || f.width > 19 || f.decimals < 0 ||
            (f.decimals > 0 && f.decimals > f.width - 2))
          return bad(f.name, "bad width or decimals");
        break;
      case 'D':
        // Width 0 stands for the fixed width, so callers may leave it out for dates and logicals.
        if (f.width == 0) f.width = 8;
        if (f.width != 8 || f.decimals != 0) return bad(f.name, "a date is 8 wide");
        break;
      case 'L':
        if (f.width == 0) f.width = 1;
        if (f.width != 1 || f.decimals != 0) return bad(f.name, "a logical is 1 wide");
        break;
      default:
        return bad(f.name, "type must be C, N, D or L");
    }
    f.offset = offset;
    offset += f.width;
    // After the addition the offset equals the record length so far, which must fit the header's
    // 16-bit field.
    if (offset > 65535) return DbStatus::fail(DbCode::BadArgument, "record too long");
    out.push_back(f);
  }
  return DbStatus::success();
}

// `bytes` begins just after the 32-byte header and ends at the header length, so positions here
// count from the first descriptor.
DbStatus parse_dbf_fields(std::string_view bytes, const DbfHeader& h, std::vector<FieldInfo>& out) {
  out.clear();
  auto damaged = [](const std::string& why) { return DbStatus::fail(DbCode::Damaged, why); };
  if (h.header_length < kDbfHeaderSize + 1) return damaged("header length too small");
  if (h.record_length < 1) return damaged("record length is zero");
  int offset = 1;
  std::size_t pos = 0;
  while (true) {
    // Tested before the room for a whole descriptor, since the terminator may be followed by fewer
    // than 32 bytes; whatever follows it is ignored.
    if (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) == kDbfTerminator) break;
    if (pos + kDbfFieldSize > bytes.size()) {
      // Some writers end the list exactly at the header length without a terminator.
      if (pos == bytes.size() && !out.empty()) break;
      return damaged("field list runs past the header");
    }
    DbfFieldBytes fb;
    std::memcpy(fb.data(), bytes.data() + pos, kDbfFieldSize);
    FieldInfo f = decode_dbf_field(fb);
    if (f.name.empty()) return damaged("field without a name");
    if (!name_characters_ok(f.name)) return damaged("a field name is not letters, digits and _");
    if (f.width <= 0) return damaged("field " + f.name + " has no width");
    switch (f.type) {
      case 'C': case 'N': case 'D': case 'L': case 'F': case 'M': break;
      default: return damaged("field " + f.name + " has an unknown type");
    }
    f.offset = offset;
    offset += f.width;
    // Checking at each field also keeps the sum small, as no offset passes 65535 before the next
    // width is added.
    if (offset > h.record_length) return damaged("fields longer than the record");
    out.push_back(f);
    pos += kDbfFieldSize;
  }
  if (out.empty()) return damaged("table without fields");
  // The match must be exact: widths 8 and 10 need a record length of 19, delete mark included.
  if (offset != h.record_length) return damaged("record length does not match the fields");
  return DbStatus::success();
}

}  // namespace zp
