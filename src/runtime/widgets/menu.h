// Light-bar menus (@ PROMPT ... MENU TO). The prompts are drawn in the
// standard colour, the highlighted one in the enhanced colour; a prompt's
// message is shown on the message row of the run-time settings (from column
// 0, or centred when message centring is on), replacing the whole row.
// Arrows move with wrap-around when the wrap setting is on, Home and End
// jump, Enter, PgUp and PgDn choose, Esc gives 0, and a letter chooses the
// first prompt whose text, leading blanks ignored, begins with it
// (case-insensitive). Hot keys are served.
// The cursor stands at the start of the highlighted prompt; after the menu
// ends the prompt last highlighted stays in the enhanced colour.
#pragma once

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace zp {

struct Prompt {
  int row = 0;
  int col = 0;
  std::string text;
  std::string message;  // empty: none
};

// Runs the menu and gives the chosen prompt's number (1-based) or 0 on Esc.
// `start` is the prompt highlighted first (values outside the list give 1).
// `var` names the variable the choice goes into, for the hot keys.
int menu_to(Runtime& rt, const std::vector<Prompt>& prompts, int start,
            const std::string& var = "");

// A menu's outcome with whether the operator took the highlight anywhere:
// `moved` is true once a key moved it off the prompt it opened on, or a
// letter chose a prompt (even the one it opened on); Enter at once leaves
// it false.
struct MenuChoice {
  int choice = 0;  // as menu_to gives it
  bool moved = false;
};

// menu_to, also saying whether the highlight was moved.
MenuChoice menu_choice(Runtime& rt, const std::vector<Prompt>& prompts, int start,
                       const std::string& var = "");

}  // namespace zp
