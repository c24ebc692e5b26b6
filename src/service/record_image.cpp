/*
 * Finds a field's offset and width by name, and tests raw field bytes for the value 1 without
 * converting them.
 */
#include "service/record_image.h"

namespace zp {

Place place(const DbfTable& table, std::string_view name) {
  const int i = table.field_index(name);
  if (i < 0) return {};
  const FieldInfo& f = table.fields()[static_cast<std::size_t>(i)];
  return {f.offset, f.width};
}

bool holds_one(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] == ' ') ++i;
  if (i == bytes.size() || bytes[i] != '1') return false;
  ++i;
  if (i < bytes.size() && bytes[i] == '.') {
    ++i;
    while (i < bytes.size() && bytes[i] == '0') ++i;
  }
  while (i < bytes.size() && bytes[i] == ' ') ++i;
  // Leftover bytes fail the test: "1.50" stops at the 5, "10" at the 0.
  return i == bytes.size();
}

}  // namespace zp
