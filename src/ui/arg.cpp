// Reading the optional parameters of the screen and window routines.
#include "ui/arg.h"

#include <algorithm>
#include <cmath>

#include "runtime/values/colour.h"

namespace zp {

namespace {
// Far beyond any screen position, small enough that sums of a few of them
// stay inside an int.
constexpr double kIntegerLimit = 1.0e8;
}  // namespace

Value Arg::number_value(double n) {
  // Whole numbers show without decimals; others with as many as they need
  // (up to six), as a numeric literal would.
  int decimals = 0;
  if (std::isfinite(n)) {
    double scaled = n;
    while (decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9) {
      scaled *= 10;
      ++decimals;
    }
  }
  return Value::number(n, decimals);
}

const Value& Arg::value() const {
  static const Value undefined;
  return v_ ? *v_ : undefined;
}

int Arg::integer() const {
  if (!is_number()) return 0;
  const double n = v_->num();
  if (!std::isfinite(n)) return 0;
  return static_cast<int>(std::trunc(std::clamp(n, -kIntegerLimit, kIntegerLimit)));
}

bool C_NOPARM(const Arg& a) {
  if (!a.passed()) return true;
  const Value& v = a.value();
  switch (v.type()) {
    case Value::Type::Numeric: return v.num() == 0;
    case Value::Type::Character:
      return v.str().find_first_not_of(' ') == std::string::npos;
    case Value::Type::Date: return v.dat().empty();
    case Value::Type::Logical:
    case Value::Type::Undefined: return false;
  }
  return true;
}

int int_or(const Arg& a, int fallback) {
  return C_NOPARM(a) || !a.is_number() ? fallback : a.integer();
}

std::optional<std::uint8_t> colour_arg_attr(const Arg& colour) {
  if (colour.is_text()) return colour_attr(colour.value().str());
  if (colour.is_number()) return static_cast<std::uint8_t>(std::clamp(colour.integer(), 0, 255));
  return std::nullopt;
}

}  // namespace zp
