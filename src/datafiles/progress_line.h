// The progress of long work in the Data Files screens on row 23 ("Copying
// record 40,000 of 1,000,000"), and the thousands-grouped counts that the
// screens' closing notes share with it. The line is brought up to date at
// most four times a second of the clock's steady time, so a run flat out is
// not held up by the terminal, and only for work of more than a few
// thousand records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t n);

class ProgressLine {
 public:
  static constexpr int kRow = 23;
  static constexpr std::uint64_t kShownFrom = 5000;  // records of work that shows its progress
  static constexpr std::int64_t kEveryMs = 250;

  // `what` names one step ("Copying record"); `total` the steps of the work.
  ProgressLine(Context& ctx, std::string_view what, std::uint64_t total);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Clears the row when the line was shown.
  ~ProgressLine();

  // Step `n` (1-based) is under way.
  void at(std::uint64_t n);

 private:
  Context& ctx_;
  std::string what_;
  std::uint64_t total_;
  bool shown_ = false;
  std::int64_t shown_at_ = 0;
};

}  // namespace zp
