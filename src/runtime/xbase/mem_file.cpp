/*
 * Converts a list of variables to one byte image and back, and moves whole images between memory
 * and disk. Writing encodes the full list before it touches the file; reading loads the full file,
 * then walks it header by header. Both directions collect their result in a local and move it to
 * `out` only after the last variable has passed, so an error midway never hands over part of a
 * list. Encoder and decoder each spell out the layout, so a changed offset, size or type byte must
 * change in both.
 */
#include "runtime/xbase/mem_file.h"

#include "platform/files.h"
#include "runtime/xbase/le_bytes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace zp {

namespace {

// The offsets below are plain numbers that hold only for this layout: the type byte at 11 comes
// right after the 11-byte name.
static_assert(mem::kHeaderSize == 32 && mem::kNameSize == 11);

// Header offsets.
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kLengthAt = 16;
constexpr std::size_t kDecimalsAt = 17;

// The largest Julian day a date value may carry (far past 9999-12-31).
constexpr double kMaxJulianDay = 100000000.0;
// A .MEM file is small; anything this large is not one.
constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;

// A digit is refused only in first place: X1 passes, 1X does not.
bool is_name_char(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  return !first && c >= '0' && c <= '9';
}

bool is_variable_name(std::string_view name) {
  if (name.empty() || name.size() > mem::kMaxNameLength) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!is_name_char(name[i], i == 0)) return false;
  return true;
}

// The le:: readers need unsigned bytes; a signed char of 0x80 or more would carry its sign into
// the shifts.
const unsigned char* bytes_of(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// An IEEE-754 double as 8 little-endian bytes.
void put_double(std::string& out, double d) {
  // The low half goes first: 1.0 is 0x3FF0000000000000 and becomes 00 00 00 00 00 00 F0 3F.
  const auto bits = std::bit_cast<std::uint64_t>(d);
  unsigned char b[8];
  le::put32(b, static_cast<std::uint32_t>(bits));
  le::put32(b + 4, static_cast<std::uint32_t>(bits >> 32));
  out.append(reinterpret_cast<const char*>(b), 8);
}

// Needs 8 bytes and does not check for them; decode_mem compares with `left` before each call.
double get_double(std::string_view b) {
  const unsigned char* p = bytes_of(b);
  // The upper half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return std::bit_cast<double>(le::get32(p) | (static_cast<std::uint64_t>(le::get32(p + 4)) << 32));
}

std::string hex_byte(std::uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

// `at` is where the variable's header starts, even when the damage lies in its value.
DbStatus damaged(std::size_t at, const std::string& what) {
  return DbStatus::fail(DbCode::Damaged,
                            what + " at byte " + std::to_string(at));
}

}  // namespace

DbStatus encode_mem(const std::vector<MemVar>& vars, std::string& out) {
  out.clear();
  std::string bytes;
  for (const MemVar& v : vars) {
    const std::string name = upper(v.name);
    if (!is_variable_name(name))
      return DbStatus::fail(DbCode::BadArgument,
                                "\"" + v.name + "\" is not a variable name");
    // Zero fill closes the name, which is at most 10 of its 11 bytes, and blanks the header bytes
    // not set below.
    std::string header(mem::kHeaderSize, '\0');
    header.replace(0, name.size(), name);
    std::string value;
    switch (v.value.type_letter()) {
      case 'C': {
        const std::string& s = v.value.str();
        if (s.size() > mem::kMaxTextLength)
          return DbStatus::fail(DbCode::BadArgument,
                                    name + " holds " + std::to_string(s.size()) +
                                        " characters; at most 65534 can be saved");
        // The limit above keeps this within 16 bits, 65535 at most. 300 characters give 301, or
        // 0x012D: 0x2D at byte 16 and 0x01 at byte 17.
        const std::size_t length = s.size() + 1;
        header[kTypeAt] = static_cast<char>(mem::kCharacter);
        // A text's length takes the decimals byte as its high byte.
        le::put16(reinterpret_cast<unsigned char*>(header.data()) + kLengthAt,
                  static_cast<std::uint16_t>(length));
        value = s;
        value.push_back('\0');
        break;
      }
      case 'N': {
        header[kTypeAt] = static_cast<char>(mem::kNumeric);
        // The value takes 8 bytes whatever this width says; decode_mem uses it only as the bound
        // for the decimals.
        header[kLengthAt] = 10;
        // Decimals past the length would read as damage.
        header[kDecimalsAt] = static_cast<char>(std::clamp(v.value.decimals(), 0, 10));
        put_double(value, v.value.num());
        break;
      }
      case 'D':
        header[kTypeAt] = static_cast<char>(mem::kDate);
        header[kLengthAt] = 8;
        put_double(value, static_cast<double>(v.value.dat().jdn));
        break;
      default:  // logical, and undefined (which reads as false)
        header[kTypeAt] = static_cast<char>(mem::kLogical);
        header[kLengthAt] = 1;
        value.push_back(v.value.boolean() ? '\1' : '\0');
        break;
    }
    bytes += header;
    bytes += value;
  }
  // An empty list therefore still gives one byte.
  bytes.push_back(static_cast<char>(mem::kEnd));
  out = std::move(bytes);
  return {};
}

DbStatus decode_mem(std::string_view bytes, std::vector<MemVar>& out) {
  std::vector<MemVar> vars;
  std::size_t pos = 0;
  // The end mark counts only where a header would start, so 0x1A inside a value is data. Bytes
  // after the mark are ignored.
  while (pos < bytes.size() && static_cast<std::uint8_t>(bytes[pos]) != mem::kEnd) {
    if (bytes.size() - pos < mem::kHeaderSize)
      return damaged(pos, "a variable header is cut short");
    const std::string_view h = bytes.substr(pos, mem::kHeaderSize);
    // With no NUL in the field the name is 11 characters long, which is_variable_name refuses.
    const std::size_t name_end = h.substr(0, mem::kNameSize).find('\0');
    const std::string_view name =
        h.substr(0, name_end == std::string_view::npos ? mem::kNameSize : name_end);
    if (!is_variable_name(name)) return damaged(pos, "a variable name is not valid");
    const auto type = static_cast<std::uint8_t>(h[kTypeAt]);
    const std::size_t length = static_cast<std::uint8_t>(h[kLengthAt]);
    const int decimals = static_cast<std::uint8_t>(h[kDecimalsAt]);
    const std::size_t value_at = pos + mem::kHeaderSize;
    // Cannot wrap, as a full header was found above. Each case checks its size against this before
    // it reads the value.
    const std::size_t left = bytes.size() - value_at;

    std::size_t size = 0;
    Value value;
    switch (type) {
      case mem::kCharacter: {
        size = le::get16(bytes_of(h) + kLengthAt);
        if (size > left) return damaged(pos, upper(name) + ": its length runs past the end");
        // The length counts the closing NUL.
        value = Value::text(std::string(bytes.substr(value_at, size ? size - 1 : 0)));
        break;
      }
      case mem::kNumeric:
        size = 8;
        if (size > left) return damaged(pos, upper(name) + ": its number is cut short");
        if (static_cast<std::size_t>(decimals) > length)
          return damaged(pos, upper(name) + ": its decimals run past its width");
        value = Value::number(get_double(bytes.substr(value_at, 8)), decimals);
        // The run time never keeps an infinite number or NaN.
        if (!std::isfinite(value.num()))
          return damaged(pos, upper(name) + ": its number is not finite");
        break;
      case mem::kDate: {
        size = 8;
        if (size > left) return damaged(pos, upper(name) + ": its date is cut short");
        const double day = get_double(bytes.substr(value_at, 8));
        // The bound also keeps the rounded day within the 32-bit integer it is cast to below.
        if (!std::isfinite(day) || day < 0 || day > kMaxJulianDay)
          return damaged(pos, upper(name) + ": its date is not a day");
        value = Value::date(Date{static_cast<std::int32_t>(std::lround(day))});
        break;
      }
      case mem::kLogical:
        size = 1;
        if (size > left) return damaged(pos, upper(name) + ": its logical value is cut short");
        value = Value::logical(bytes[value_at] != '\0');
        break;
      default:
        // The type decides the value's size, so past an unknown one the next header cannot be
        // found.
        return damaged(pos, upper(name) + ": unknown type " + hex_byte(type));
    }
    vars.push_back({upper(name), std::move(value)});
    // Values are not padded: a number whose header is at 0 ends at 40, where the next header
    // starts.
    pos = value_at + size;
  }
  out = std::move(vars);
  return {};
}

DbStatus read_mem_file(const std::string& dir, std::string_view name, std::vector<MemVar>& out) {
  const std::string shown(name);
  const std::string path = resolve(dir, shown);
  if (!file_exists(path))
    return DbStatus::fail(DbCode::NotFound, shown + " does not exist");
  std::string bytes;
  if (FileResult r = read_file(path, bytes, kMaxFileSize); !r)
    return DbStatus::fail(DbCode::IoError, r.message);
  DbStatus st = decode_mem(bytes, out);
  // Only the message gains the file name; the code from decode_mem stays for the caller to test.
  if (!st) st.message = shown + " is damaged: " + st.message;
  return st;
}

DbStatus write_mem_file(const std::string& dir, std::string_view name,
                         const std::vector<MemVar>& vars) {
  const std::string shown(name);
  std::string bytes;
  if (DbStatus st = encode_mem(vars, bytes); !st) {
    st.message = shown + " was not written: " + st.message;
    return st;
  }
  // An existing file under another case of the name is the one replaced.
  if (FileResult r = write_file(resolve(dir, shown), bytes); !r)
    return DbStatus::fail(DbCode::IoError, r.message);
  return {};
}

}  // namespace zp
