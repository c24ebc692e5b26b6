/*
 * Turns record images into lines of delimited text and such lines back into field values. On the
 * way out, delimited_line cuts each field from the image by its offset and width. On the way in,
 * parse_delimited_line splits a line into raw strings without knowing the fields, and
 * delimited_value then reads one string by its field's type. No state is kept between calls.
 */
#include "runtime/xbase/delimited.h"

#include "runtime/xbase/field_codec.h"

namespace zp {

std::string drop_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative and be
    // dropped with the controls.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) out.push_back(c);
  }
  return out;
}

std::string delimited_line(const std::vector<FieldInfo>& fields, std::string_view image, char quote) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& f = fields[i];
    const std::string_view b = image.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    if (i) line.push_back(',');
    if (f.type == 'C' || f.type == 'M') {
      if (quote) line.push_back(quote);
      line += rtrim(b);
      if (quote) line.push_back(quote);
    } else if (f.type == 'D') {
      line += rtrim(b);
    } else if (f.type == 'N' || f.type == 'F') {
      // A blank number is 0, and is written so.
      const std::string t = field_text(f, b);
      // For a blank field of width 6 with 2 decimals, numeric_field_text gives "  0.00" and the
      // line gets "0.00".
      line += t.empty() ? alltrim(numeric_field_text(0, f.width, f.decimals)) : t;
    } else {
      line += field_text(f, b);
    }
  }
  return line;
}

std::vector<std::string> parse_delimited_line(std::string_view line, char quote) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (true) {
    std::string value;
    if (quote && i < line.size() && line[i] == quote) {
      const std::size_t end = line.find(quote, i + 1);
      if (end == std::string_view::npos) {
        value = line.substr(i + 1);
        i = line.size();
      } else {
        value = line.substr(i + 1, end - i - 1);
        i = end + 1;
      }
      // Anything between the closing quote and the next comma is dropped.
      const std::size_t comma = line.find(',', i);
      i = comma == std::string_view::npos ? line.size() : comma;
    } else {
      const std::size_t comma = line.find(',', i);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      value = line.substr(i, end - i);
      i = end;
    }
    out.push_back(drop_controls(value));
    // An empty line gives one empty value. In "a," the comma is stepped over first, so a second,
    // empty value is still added before the loop ends.
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return out;
}

Value delimited_value(const FieldInfo& f, std::string_view text) {
  switch (f.type) {
    case 'N':
    case 'F':
      return Value::number(val(text), f.decimals);
    case 'D':
      return Value::date(date_from_dtos(alltrim(text)));
    case 'L': {
      const std::string t = alltrim(text);
      const char c = t.empty() ? ' ' : t[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default:
      return Value::text(std::string(text));
  }
}

}  // namespace zp
