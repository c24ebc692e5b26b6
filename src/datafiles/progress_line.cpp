/*
 * Formats counts and draws a throttled progress row that its destructor clears.
 */
#include "datafiles/progress_line.h"

#include "runtime/values/value.h"

namespace zp {

std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the remaining positions valid: 1234567 gets commas at 4, then at
  // 1.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  return digits;
}

ProgressLine::ProgressLine(Context& ctx, std::string_view what, std::uint64_t total)
    : ctx_(ctx), what_(what), total_(total) {}

ProgressLine::~ProgressLine() {
  if (shown_) ctx_.rt.con.clear_region(kRow, 0, kRow, 79);
}

void ProgressLine::at(std::uint64_t n) {
  if (total_ <= kShownFrom) return;
  const std::int64_t now = ctx_.rt.clock.steady_ms();
  // The first call and the last step pass the time limit, so the row can end on the full count.
  if (shown_ && now - shown_at_ < kEveryMs && n < total_) return;
  shown_ = true;
  shown_at_ = now;
  const std::string text = what_ + " " + grouped(n) + " of " + grouped(total_);
  ctx_.rt.con.say(kRow, 0, pad_right(text, 80));
  ctx_.rt.con.refresh();
}

}  // namespace zp
