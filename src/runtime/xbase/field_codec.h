// Field values in a record image: the text forms of C, N, D and L fields as
// the table layout stores them, to and from zp::Value.
#pragma once

#include <string_view>

#include "platform/db_status.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

// The value of a field from its bytes (exactly f.width of them).
Value decode_field(const FieldInfo& f, std::string_view bytes);
// Writes the value into the field's bytes (exactly f.width). A value of
// another type than the field is refused, except that any value may be put
// into a character field as its text form.
DbStatus encode_field(const FieldInfo& f, const Value& v, char* out);
// The field's value as text, as the delimited format and the substring scan
// see it: C as stored, N trimmed, D YYYYMMDD, L T/F.
std::string field_text(const FieldInfo& f, std::string_view bytes);
// The number as a table stores it: right-aligned, exact decimals, leading
// zero below 1, asterisks when it does not fit.
std::string numeric_field_text(double n, int width, int decimals);

}  // namespace zp
