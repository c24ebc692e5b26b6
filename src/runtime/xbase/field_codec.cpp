/*
 * Converts single fields between their fixed-width bytes in a record and typed values or plain
 * text. Decoding is lenient: a logical byte that is not T or Y in either case counts as false.
 * Encoding is strict: it checks the value's type, builds the text, and copies it only when it
 * fills the field exactly. Numbers are laid out by numeric_field_text, which encode_field shares
 * with the delimited writer.
 */
#include "runtime/xbase/field_codec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zp {

std::string numeric_field_text(double n, int width, int decimals) {
  if (!std::isfinite(n)) return std::string(static_cast<std::size_t>(width), '*');
  // The largest double has 309 digits before the point, so with sign, point and NUL there is room
  // for 88 decimals; snprintf cuts anything longer instead of overrunning.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, n);
  std::string s = buf;
  // A value that rounds to zero is written without a sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  // With width 7 and 2 decimals, 12345.678 becomes "12345.68", 8 characters, so the field gets
  // seven asterisks.
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return pad_left(s, static_cast<std::size_t>(width));
}

Value decode_field(const FieldInfo& f, std::string_view b) {
  switch (f.type) {
    case 'N':
    case 'F':
      return Value::number(val(b), f.decimals);
    case 'D':
      return Value::date(date_from_dtos(b));
    case 'L': {
      const char c = b.empty() ? ' ' : b[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default:
      return Value::text(std::string(b));
  }
}

DbStatus encode_field(const FieldInfo& f, const Value& v, char* out) {
  const auto w = static_cast<std::size_t>(f.width);
  auto wrong = [&] {
    return DbStatus::fail(DbCode::BadArgument, std::string("type mismatch for field ") + f.name);
  };
  if (f.type == 'C' && v.is_text()) {
    // Text into a character field: cut or blank-padded in place.
    const std::string& t = v.str();
    const std::size_t n = std::min(t.size(), w);
    std::memcpy(out, t.data(), n);
    std::memset(out + n, ' ', w - n);
    return DbStatus::success();
  }
  std::string s;
  switch (f.type) {
    case 'C':
      if (v.is_text())
        s = v.str();
      else if (v.is_number())
        s = ltrim(num_text(v.num(), 20, v.decimals()));
      else if (v.is_date())
        s = date_dtos(v.dat());
      else
        s = v.boolean() ? "T" : "F";
      s = pad_right(s, w);
      break;
    case 'N':
    case 'F':
      if (!v.is_number()) return wrong();
      s = numeric_field_text(v.num(), f.width, f.decimals);
      break;
    case 'D':
      if (!v.is_date()) return wrong();
      s = date_dtos(v.dat());
      break;
    case 'L':
      if (v.type() != Value::Type::Logical) return wrong();
      s = v.boolean() ? "T" : "F";
      break;
    default:
      return DbStatus::fail(DbCode::BadArgument, std::string("field ") + f.name + " cannot be written");
  }
  // A date or logical field of a table from another writer may have another
  // width than its value's text: such a field is read, but not written.
  if (s.size() != w)
    return DbStatus::fail(DbCode::BadArgument, "field " + f.name + " is " + std::to_string(w) +
                                                   " wide and cannot be written");
  // Each refusal returns before this copy, so a failed call leaves the field's bytes as they were.
  // No NUL is added, since the next field may follow directly.
  std::memcpy(out, s.data(), w);
  return DbStatus::success();
}

std::string field_text(const FieldInfo& f, std::string_view b) {
  switch (f.type) {
    case 'N':
    case 'F':
      // A blank number comes back as an empty string, which delimited_line relies on to tell it
      // from a stored value.
      return alltrim(b);
    case 'L': {
      const char c = b.empty() ? ' ' : b[0];
      return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? "T" : "F";
    }
    default:
      return std::string(b);
  }
}

}  // namespace zp
