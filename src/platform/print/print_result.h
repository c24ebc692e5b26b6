// The outcome of a print back end's operation: success, or a message for the
// operator saying what went wrong. Nothing in the print back ends throws.
#pragma once

#include <string>
#include <utility>

namespace zp {

struct PrintResult {
  bool ok = true;
  std::string message;  // what went wrong; empty on success

  static PrintResult success() { return {}; }
  static PrintResult failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace zp
