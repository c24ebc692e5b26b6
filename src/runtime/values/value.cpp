/*
 * Type letters and equality for values, with the text helpers that trim, pad, upper-case and turn
 * numbers into text and back. The helpers return new strings and leave their input alone. Trimming
 * takes off blanks only, and upper() changes only a to z, so CP437 letters pass through.
 */
#include "runtime/values/value.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace zp {

char Value::type_letter() const {
  switch (type_) {
    case Type::Character: return 'C';
    case Type::Numeric: return 'N';
    case Type::Date: return 'D';
    default: return 'L';
  }
}

bool operator==(const Value& a, const Value& b) {
  // Values of different types are unequal; nothing is converted first.
  if (a.type_letter() != b.type_letter()) return false;
  switch (a.type_letter()) {
    case 'C': return a.s_ == b.s_;
    case 'N': return a.n_ == b.n_;
    case 'D': return a.d_ == b.d_;
    default: return a.boolean() == b.boolean();
  }
}

std::string rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string without_controls(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    // As a signed char, a byte above 127 would be negative and fail the test for 32, losing CP437
    // characters.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) r += c;
  }
  return r;
}

std::string ltrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string alltrim(std::string_view s) { return ltrim(rtrim(s)); }

std::string pad_right(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

std::string pad_left(std::string_view s, std::size_t n) {
  // Text that is too long keeps its first n characters, not its last.
  if (s.size() >= n) return std::string(s.substr(0, n));
  return std::string(n - s.size(), ' ') + std::string(s);
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string num_text(double n, int width, int decimals) {
  if (width <= 0) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, n);
  std::string s = buf;
  // A negative number that rounds to zero loses its sign: -0.004 with two decimals prints as
  // "-0.00" and becomes "0.00", while -0.006 stays "-0.01".
  if (s == "-0" || (s.size() > 1 && s[0] == '-' && std::fabs(n) * std::pow(10, decimals) < 0.5))
    s = s.substr(1);
  // Stars replace a number that does not fit, so digits are never cut: 1234.5 with one decimal
  // needs six places and gives "*****" in five.
  if (static_cast<int>(s.size()) > width) return std::string(width, '*');
  return pad_left(s, width);
}

// Reads as far as the text looks like a number: "-3.25X" gives -3.25, a second point also stops
// it, and text without leading digits gives 0.
double val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  double v = 0;
  bool point = false;
  double scale = 0.1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (point) {
        v += (c - '0') * scale;
        scale /= 10;
      } else {
        v = v * 10 + (c - '0');
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return neg ? -v : v;
}

}  // namespace zp
