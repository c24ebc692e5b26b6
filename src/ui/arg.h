// Parameters of the screen and window routines that a caller may leave out
// or pass with a value of any of the run time's types (a colour may be a
// colour string or an attribute number, a frame a number or a string, a
// window row a number or a text meaning "the middle row").
//
// Two rules read these parameters, and each routine says which one it uses:
// - the native cell routines take a parameter as given when it is passed
//   and is a number (0 is an ordinary value there: row 0, column 0);
// - the window routines whose names begin with "C_" take a parameter as
//   missing when it is not passed or holds an empty value (0, an empty or
//   all-blank text, the empty date); a logical always counts as passed.
//   C_NOPARM makes that test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/values/value.h"

namespace zp {

class Arg {
 public:
  Arg() = default;  // not passed
  Arg(std::nullopt_t) {}
  Arg(const Value& v) : v_(v) {}
  Arg(bool b) : v_(Value::logical(b)) {}
  Arg(const char* s) : v_(Value::text(s ? s : "")) {}
  Arg(char c) : v_(Value::text(std::string(1, c))) {}
  Arg(std::string s) : v_(Value::text(std::move(s))) {}
  Arg(std::string_view s) : v_(Value::text(std::string(s))) {}
  Arg(Date d) : v_(Value::date(d)) {}
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  Arg(T n) : v_(number_value(static_cast<double>(n))) {}
  // An enumerator (a frame style such as kBoxSingle) as its number; without
  // this an unscoped enumerator converts to both bool and char, and the call
  // is ambiguous.
  template <typename E>
    requires std::is_enum_v<E>
  Arg(E e) : v_(number_value(static_cast<double>(static_cast<std::underlying_type_t<E>>(e)))) {}

  bool passed() const { return v_.has_value(); }
  bool is_number() const { return v_ && v_->is_number(); }
  bool is_text() const { return v_ && v_->is_text(); }
  bool is_logical() const { return v_ && v_->is_logical(); }
  bool is_date() const { return v_ && v_->is_date(); }
  // The value; a parameter that was not passed reads as undefined.
  const Value& value() const;
  // The integer part of a number (held to a range no screen position
  // reaches, so that arithmetic on it cannot overflow); 0 for anything else.
  int integer() const;

 private:
  static Value number_value(double n);
  std::optional<Value> v_;
};

// True when the parameter counts as missing for the "C_" window routines:
// not passed, 0, an empty or all-blank text, or the empty date. A logical
// value always counts as passed.
bool C_NOPARM(const Arg& a);

// The integer value of a "C_" routine parameter, or the default when it is
// missing (C_NOPARM) or is not a number.
int int_or(const Arg& a, int fallback);

// The attribute byte a colour parameter stands for: a colour string read as
// a colour pair, or a number (held to 0-255). Nothing when the parameter is
// not passed or is of another type.
std::optional<std::uint8_t> colour_arg_attr(const Arg& colour);

}  // namespace zp
