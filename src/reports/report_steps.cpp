/*
 * Gives the report screens one range walk over the current work area, which hands matching records
 * to the caller's print function, and two helpers that draw a dialog window and turn a failed
 * status into a message.
 */
#include "reports/report_steps.h"

#include "runtime/xbase/work_area.h"
#include "store/store_fault.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kWindowPause = 5;
constexpr int kWindowFill = 176;

}  // namespace

void report_window(Runtime& rt, int top, int left, int bottom, int right) {
  ZULFALLWIN(rt, top, left, bottom, right, kWindowPause, kWindowFill, 1);
}

bool store_failed(Context& ctx, const DbStatus& s) {
  if (s.ok()) return false;
  show_store_fault(ctx, s.message);
  return true;
}

// A name outside the range is passed over and does not end the walk, so the table need not be in
// name order. A printer failure stops the loop with the status still good; the caller has to look
// at ctx.print.failure() as well.
DbStatus print_names_in_range(Context& ctx, const NameRange& range, const std::function<void()>& print) {
  WorkArea& area = ctx.areas.current();
  BatchedWalk walk(area);
  DbStatus s = DbStatus::success();
  while (s.ok() && !area.eof() && ctx.print.failure().empty()) {
    if (range.contains(area.get("NAME").str())) {
      walk.pause();
      print();
    }
    s = area.skip(1);
  }
  return s;
}

}  // namespace zp
