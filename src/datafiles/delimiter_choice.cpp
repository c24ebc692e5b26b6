/*
 * Runs a two-entry menu over one screen place and turns the answer into the delimiter character.
 */
#include "datafiles/delimiter_choice.h"

#include <vector>

#include "runtime/widgets/menu.h"

namespace zp {

char choose_delimiter(Context& ctx) {
  Console& con = ctx.rt.con;
  con.say(3, 1, "Select delimiter to use:");
  con.say(4, 1, "(use <- arrow keys ->)");
  const std::vector<Prompt> prompts = {{3, 26, " None ", ""},
                                       {3, 26, " \"    ", "Quotation marks"}};
  // Only answer 1 gives the zero character, so Esc falls to the double quote.
  return menu_to(ctx.rt, prompts, 1) == 1 ? '\0' : '"';
}

}  // namespace zp
