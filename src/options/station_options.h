// Station Options: the light-bar menu of the station's added parts, opened
// by the hot key Alt-E from wherever hot keys run. Its rows come from one
// table, so that each added part adds its row there and nowhere else.
//
// Floor: a room, on the floor of the screens. It may call the modem, the
// store and the journal tables, tools, the state, ui and sys, the run time
// and the platform interfaces.
#pragma once

#include <string>
#include <vector>

#include "state/context.h"

namespace zp {

struct StationOption {
  std::string prompt;          // the menu row, " Journal "
  void (*run)(Context& ctx);   // the screen the row opens
};

// The rows of the menu, in order.
const std::vector<StationOption>& station_options();

// The menu (Alt-E): an exploding box over rows 6-16, columns 25-54, help
// topic 20; the screen under it is put back on leaving.
void station_options_menu(Context& ctx);

}  // namespace zp
