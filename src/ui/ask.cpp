// The yes/no question window.
#include "ui/ask.h"

#include <vector>

#include "runtime/widgets/menu.h"
#include "ui/windows.h"

namespace zp {

int ZULASK(Runtime& rt, int /*language*/) {
  // The window is left standing for the caller, so there is nothing under
  // it to keep.
  ZULFALLWIN(rt, 10, 10, 14, 40, 100, 176, 2);
  rt.con.say(12, 12, "Continue?");
  const std::vector<Prompt> prompts = {{12, 23, " Yes ", ""}, {12, 28, " No ", ""}};
  return menu_to(rt, prompts, 1) == 1 ? 1 : 0;
}

}  // namespace zp
