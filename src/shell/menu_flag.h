// The flag of the main menu: a box over rows 18-21 that says, at each pass,
// when the daily self-test page failed or is overdue and when missed pages
// wait for a decision. With nothing to say nothing is drawn, and the menu
// stands as it always has.
//
// The self-test's result may be written by any station, so the station
// looks at the settings file at every pass, and reads it again (into a copy
// of its own, leaving the station's settings as they are) only when its size
// or time changed; the missed-pages list is counted again likewise.
#pragma once

#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "runtime/varstore.h"
#include "state/context.h"
#include "state/modem_settings.h"

namespace zp {

class MenuFlag {
 public:
  MenuFlag();
  MenuFlag(const MenuFlag&) = delete;
  MenuFlag& operator=(const MenuFlag&) = delete;

  // The lines to show now, at most two, in this order: the failed test, the
  // overdue test, the missed pages ("Missed pages wait for a decision: " + n
  // + " (Alt-E)").
  std::vector<std::string> lines(Context& ctx);

 private:
  void look_at_settings(Context& ctx);
  void count_waiting(Context& ctx);

  ModemSettings mo_;
  VarStore vars_;
  SettingsSeen seen_;
  bool settings_read_ = false;
  FileStamp missed_stamp_;
  bool missed_counted_ = false;
  int waiting_ = 0;
};

// The box, single lines over rows 18-21, columns 10-69, in "W+/R" ("N/W" on
// a monochrome display), with the lines at rows 19 and 20 from column 12.
// Nothing when there are no lines.
void draw_menu_flag(Context& ctx, const std::vector<std::string>& lines);

}  // namespace zp
