#include "shell/menu_flag.h"

#include <algorithm>

#include "journal/missed_pages.h"
#include "modem/self_test.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "runtime/values/colour.h"
#include "shell/colours.h"

namespace zp {

namespace {
constexpr int kTop = 18, kLeft = 10, kBottom = 21, kRight = 69;
constexpr int kTextColumn = 12;
constexpr std::size_t kTextWidth = kRight - kTextColumn;  // up to the frame
constexpr std::size_t kMostLines = 2;
}  // namespace

MenuFlag::MenuFlag() { bind_modem_settings(vars_, mo_); }

void MenuFlag::look_at_settings(Context& ctx) {
  if (settings_read_ && !modem_settings_changed(ctx.dir, seen_)) return;
  settings_read_ = true;
  // A missing file leaves the defaults (no test), a damaged one what was read last.
  read_modem_settings(vars_, ctx.dir, seen_);
}

void MenuFlag::count_waiting(Context& ctx) {
  const FileStamp stamp = file_stamp(resolve(ctx.dir, kMissedTable));
  if (missed_counted_ && stamp == missed_stamp_) return;
  missed_counted_ = true;
  missed_stamp_ = stamp;
  waiting_ = 0;
  if (!stamp.exists) return;
  std::vector<MissedItem> items;
  // A damaged list holds nothing (the scan says so where it is used).
  if (!MissedList(ctx.dir, ctx.rt.clock).read_all(items)) return;
  for (const MissedItem& item : items)
    if (item.status == MissedStatus::Waiting) ++waiting_;
}

std::vector<std::string> MenuFlag::lines(Context& ctx) {
  look_at_settings(ctx);
  count_waiting(ctx);
  const Date today = ctx.rt.today();
  const std::string now = ctx.rt.time_text();
  std::vector<std::string> tests;
  for (std::string line : {self_test_failed_line(mo_, today, now), self_test_overdue_line(mo_, today, now)})
    if (!line.empty()) tests.push_back(std::move(line));
  // Two rows: the missed pages keep one of them, since only they ask for an
  // action here.
  std::vector<std::string> out(tests.begin(), tests.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                 tests.size(), waiting_ > 0 ? kMostLines - 1 : kMostLines)));
  if (waiting_ > 0)
    out.push_back("Missed pages wait for a decision: " + std::to_string(waiting_) + " (Alt-E)");
  return out;
}

void draw_menu_flag(Context& ctx, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  Console& con = ctx.rt.con;
  const std::uint8_t attr = colour_attr(ZULVIDEO(ctx) > ctx.st.mo.MONOCHROME ? "W+/R" : "N/W");
  con.frame(kTop, kLeft, kBottom, kRight, kFrameSingle, attr, ' ');
  for (std::size_t i = 0; i < lines.size(); ++i)
    con.say(kTop + 1 + static_cast<int>(i), kTextColumn, lines[i].substr(0, kTextWidth), attr);
}

}  // namespace zp
