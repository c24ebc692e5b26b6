// The main menu: the striped background, the two exploding boxes with the
// title, and the six prompts, each of which runs one subsystem and comes
// back; and the keyboard and screen lock bound to Alt-G.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// The background: rows of CP437 206 in bright blue and blue by turns.
bool STRIPS(Context& ctx);

// One pass of the main loop: draws the menu, takes a choice (or prompt 1 at
// once when NONSTOP is 1) and runs it. False when Terminate was chosen.
bool main_menu_pass(Context& ctx);
// The same, with the flag box (menu_flag.h) that the main loop keeps from
// pass to pass, drawn after the prompts and before the choice.
class MenuFlag;
bool main_menu_pass(Context& ctx, MenuFlag& flag);

// The keyboard and screen lock: a first password, then a blinking asterisk
// until Esc and the same password again. The arguments are not used.
bool ZULPROGCOP(Context& ctx, const std::string& proc = {}, int line = 0,
                const std::string& var = {});

// The main-menu prompts with their rows and padded messages.
struct MainPrompt {
  int row;
  const char* text;
  const char* message;
  int lead, trail;  // blanks around the message, so that it reads centred
};
extern const MainPrompt kMainPrompts[6];

}  // namespace zp
