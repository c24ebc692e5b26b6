/*
 * Turns a picture string into a template and lays that template over a value, position by
 * position. parse_picture splits the string; the FieldLayout constructor then picks the kind from
 * the value's type and settles the template, which the other methods only read. Edit text and
 * template share the same indices, so editable() and accept() can judge a position by its template
 * character alone. text_of() goes from value to edit text, value_of() goes back, and transform()
 * uses just the first half.
 */
#include "runtime/widgets/field_picture.h"

#include <cmath>
#include <cstdio>


namespace zp {

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_sign(unsigned char c) { return c == '-' || c == '+'; }
// ASCII letters and the accented letters of code page 437.
bool is_letter(unsigned char c) {
  // The ranges above 0x7F need an unsigned byte; a signed char would be negative there and never
  // match.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0x9A) ||
         (c >= 0xA0 && c <= 0xA5);
}
// Only a to z change; accented letters pass through as they are.
unsigned char to_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

// "@!S12 XXX" gives upper, scroll 12 and template "XXX"; without a leading "@" the whole string is
// the template.
Picture parse_picture(std::string_view picture) {
  Picture p;
  std::size_t i = 0;
  if (!picture.empty() && picture[0] == '@') {
    i = 1;
    while (i < picture.size() && picture[i] != ' ') {
      const unsigned char c = to_upper(static_cast<unsigned char>(picture[i]));
      ++i;
      if (c == '!') {
        p.upper = true;
      } else if (c == 'S') {
        int n = 0;
        while (i < picture.size() && is_digit(static_cast<unsigned char>(picture[i])))
          n = n * 10 + (picture[i++] - '0');
        p.scroll = n;
      }
      // Other function letters have no meaning here and are skipped.
    }
    // Only one blank is dropped, so further blanks belong to the template. The test keeps i within
    // the size, as substr throws beyond it.
    if (i < picture.size()) ++i;  // the blank that ends the function part
  }
  p.tmpl = std::string(picture.substr(i));
  return p;
}

FieldLayout::FieldLayout(const Value& v, const Picture& p, bool century)
    : upper_(p.upper), century_(century), scroll_(p.scroll) {
  switch (v.type()) {
    case Value::Type::Character:
      kind_ = Kind::Text;
      tmpl_ = p.tmpl.empty() ? std::string(v.str().size(), 'X') : p.tmpl;
      break;
    case Value::Type::Numeric:
      kind_ = Kind::Number;
      if (p.tmpl.empty()) {
        decimals_ = v.decimals();
        // A value with 2 decimals gets "9999999999.99", 13 positions.
        tmpl_ = std::string(10, '9');
        if (decimals_ > 0) tmpl_ += "." + std::string(decimals_, '9');
      } else {
        // decimal_point() and editable() read kind_ and tmpl_, so both must be set before the
        // count: "999.99" gives 2 decimals.
        tmpl_ = p.tmpl;
        const int dot = decimal_point();
        if (dot >= 0)
          for (int i = dot + 1; i < width(); ++i) decimals_ += editable(i) ? 1 : 0;
      }
      break;
    case Value::Type::Date:
      kind_ = Kind::Date;
      tmpl_ = century ? "99/99/9999" : "99/99/99";
      break;
    default:
      kind_ = Kind::Logical;
      tmpl_ = p.tmpl.find_first_of("Yy") != std::string::npos ? "Y" : "L";
      break;
  }
}

int FieldLayout::decimal_point() const {
  if (kind_ != Kind::Number) return -1;
  const auto dot = tmpl_.find('.');
  return dot == std::string::npos ? -1 : static_cast<int>(dot);
}

bool FieldLayout::editable(int pos) const {
  if (pos < 0 || pos >= width()) return false;
  const char t = tmpl_[pos];
  switch (kind_) {
    case Kind::Text: return std::string_view("!#9XANLY").find(t) != std::string_view::npos;
    case Kind::Number: return t == '9' || t == '#';
    case Kind::Date: return t == '9';
    case Kind::Logical: return true;
  }
  return false;
}

int FieldLayout::first_editable() const {
  for (int i = 0; i < width(); ++i)
    if (editable(i)) return i;
  return -1;
}

int FieldLayout::last_editable() const {
  for (int i = width() - 1; i >= 0; --i)
    if (editable(i)) return i;
  return -1;
}

// The result is an int so that -1 stays distinct from bytes 128 to 255.
int FieldLayout::accept(int pos, unsigned char c) const {
  if (!editable(pos) || c < 32) return -1;
  const char t = tmpl_[pos];
  const unsigned char up = to_upper(c);
  auto yes_no = [&](std::string_view letters) {
    return letters.find(static_cast<char>(up)) != std::string_view::npos ? int{up} : -1;
  };
  switch (kind_) {
    // A blank is taken so that a date can be emptied; whether the digits form a real date is
    // settled in value_of().
    case Kind::Date: return is_digit(c) || c == ' ' ? c : -1;
    case Kind::Logical: return yes_no("YNTF");
    case Kind::Number:
      if (t == '9') return is_digit(c) || is_sign(c) ? c : -1;
      return is_digit(c) || is_sign(c) || c == ' ' ? c : -1;
    case Kind::Text: break;
  }
  bool ok = false;
  switch (t) {
    case '9': ok = is_digit(c); break;
    case '#': ok = is_digit(c) || is_sign(c) || c == ' '; break;
    case 'A': ok = is_letter(c); break;
    case 'N': ok = is_letter(c) || is_digit(c); break;
    case 'L': return yes_no("YNTF");
    case 'Y': return yes_no("YN");
    default: ok = true; break;  // 'X' and '!'
  }
  if (!ok) return -1;
  return t == '!' || upper_ ? up : c;
}

// With "9,999.99", -12.5 becomes "  -12.50" and 1234.5 becomes "1,234.50", while -1234.5 needs
// five integer positions, has four, and shows "*,***.**".
std::string FieldLayout::number_text(double n) const {
  std::string out = tmpl_;
  const int dot = decimal_point();
  const int int_end = dot < 0 ? width() : dot;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals_, std::fabs(n));
  const std::string s = buf;
  const auto point = s.find('.');
  std::string int_digits = s.substr(0, point);
  const std::string frac_digits = point == std::string::npos ? "" : s.substr(point + 1);
  // The sign is judged on the rounded digits: -0.004 with 2 decimals prints as zero, without a
  // minus.
  const bool negative = n < 0 && s.find_first_of("123456789") != std::string::npos;

  int slots = 0;
  for (int i = 0; i < int_end; ++i) slots += editable(i) ? 1 : 0;
  // A template such as ".99" has no integer position, so the lone zero must go or 0.5 would count
  // as too wide.
  if (int_digits == "0" && slots == 0 && decimals_ > 0) int_digits.clear();  // ".50"
  // A minus takes up an integer position too. Passing this test ensures the loop below places
  // every digit and the sign.
  if (static_cast<int>(int_digits.size()) + (negative ? 1 : 0) > slots) {
    for (int i = 0; i < width(); ++i)
      if (editable(i)) out[i] = '*';
    return out;
  }
  // The integer part fills its positions from the right; a separator shows
  // only with digits to its left.
  int left = static_cast<int>(int_digits.size());
  bool sign_pending = negative;
  for (int i = int_end - 1; i >= 0; --i) {
    if (editable(i)) {
      if (left > 0) {
        out[i] = int_digits[--left];
      } else if (sign_pending) {
        out[i] = '-';
        sign_pending = false;
      } else {
        out[i] = ' ';
      }
    } else if (tmpl_[i] == ',') {
      out[i] = left > 0 ? ',' : ' ';
    }
  }
  std::size_t f = 0;
  for (int i = int_end + 1; i < width(); ++i)
    if (editable(i)) out[i] = f < frac_digits.size() ? frac_digits[f++] : '0';
  return out;
}

std::string FieldLayout::text_of(const Value& v) const {
  switch (kind_) {
    case Kind::Number: return number_text(v.num());
    case Kind::Date: return date_text(v.dat(), century_);
    case Kind::Logical: return tmpl_ == "Y" ? (v.boolean() ? "Y" : "N") : (v.boolean() ? "T" : "F");
    case Kind::Text: break;
  }
  const std::string& s = v.str();
  std::string out = tmpl_;
  // Bytes are taken by position, not by count: a fixed character hides the value's byte at that
  // index.
  for (int i = 0; i < width(); ++i) {
    if (!editable(i)) continue;
    const unsigned char c = i < static_cast<int>(s.size()) ? s[i] : ' ';
    out[i] = static_cast<char>(tmpl_[i] == '!' || upper_ ? to_upper(c) : c);
  }
  return out;
}

Value FieldLayout::value_of(const std::string& text, const Value& original, bool& ok) const {
  ok = true;
  switch (kind_) {
    case Kind::Number: {
      const int dot = decimal_point();
      std::string digits;
      // Separators and blanks drop out while the point stays: "1,234.50" is read as "1234.50".
      for (int i = 0; i < width() && i < static_cast<int>(text.size()); ++i)
        if ((editable(i) || i == dot) && text[i] != ' ') digits += text[i];
      return Value::number(val(digits), decimals_);
    }
    case Kind::Date: {
      const Date d = date_from_text(text, century_, &ok);
      return Value::date(d);
    }
    case Kind::Logical: return Value::logical(!text.empty() && (text[0] == 'T' || text[0] == 'Y'));
    case Kind::Text: break;
  }
  std::string s = text;
  // "ABCDEFGH" edited through "XXX" to "XYZ" returns "XYZDEFGH". A value shorter than the template
  // comes back padded to its width.
  const std::string& before = original.str();
  if (original.is_text() && before.size() > text.size()) s += before.substr(text.size());
  return Value::text(std::move(s));
}

// The scroll width plays no part here; text_of() always gives the full template width.
std::string transform(const Value& v, const std::string& picture, bool century) {
  const FieldLayout layout(v, parse_picture(picture), century);
  return layout.text_of(v);
}

}  // namespace zp
