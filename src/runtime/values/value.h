// A value of the run time's types: character, numeric, date, logical, or
// undefined (a variable that was declared but never filled reads as logical
// false). Variables, record fields and input fields all hold Values.
//
// Floor: the run time's lowest folder (value, dates, colours, text lines, the
// run-time settings record); it may call only the platform interfaces.
#pragma once

#include <string>

#include "runtime/values/dates.h"

namespace zp {

class Value {
 public:
  enum class Type { Undefined, Character, Numeric, Date, Logical };

  Value() = default;
  static Value text(std::string s) { Value v; v.type_ = Type::Character; v.s_ = std::move(s); return v; }
  static Value number(double n, int decimals = 0) {
    Value v; v.type_ = Type::Numeric; v.n_ = n; v.decimals_ = decimals; return v;
  }
  static Value date(Date d) { Value v; v.type_ = Type::Date; v.d_ = d; return v; }
  static Value logical(bool b) { Value v; v.type_ = Type::Logical; v.b_ = b; return v; }

  Type type() const { return type_; }
  bool is_text() const { return type_ == Type::Character; }
  bool is_number() const { return type_ == Type::Numeric; }
  bool is_date() const { return type_ == Type::Date; }
  bool is_logical() const { return type_ == Type::Logical || type_ == Type::Undefined; }
  // The run time's type letter: C, N, D, L ("U" never shows: undefined is L).
  char type_letter() const;

  // Readers give the type's empty value when the type differs.
  const std::string& str() const { static const std::string empty; return is_text() ? s_ : empty; }
  double num() const { return is_number() ? n_ : 0.0; }
  int decimals() const { return decimals_; }
  Date dat() const { return is_date() ? d_ : Date{}; }
  bool boolean() const { return type_ == Type::Logical && b_; }

  friend bool operator==(const Value& a, const Value& b);

 private:
  Type type_ = Type::Undefined;
  std::string s_;
  double n_ = 0;
  int decimals_ = 0;
  Date d_;
  bool b_ = false;
};

// Trailing blanks removed (RTRIM) and leading blanks removed (LTRIM).
std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
std::string alltrim(std::string_view s);
// The text padded with blanks or cut to exactly n characters.
std::string pad_right(std::string_view s, std::size_t n);
std::string pad_left(std::string_view s, std::size_t n);
std::string upper(std::string_view s);
// The text with its control characters (bytes below 32 and byte 127)
// removed: what a field may bring into a command line or a log text.
std::string without_controls(std::string_view s);
// STR(n, width, decimals): right-aligned in the width, asterisks when it does not fit.
std::string num_text(double n, int width = 10, int decimals = 0);
// The run time's VAL: optional blanks and sign, digits, one point; stops at
// the first other character; 0 when there is no number.
double val(std::string_view s);

}  // namespace zp
