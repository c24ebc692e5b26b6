/*
 * Builds the padded group names and the menu over them, reading the names from the settings at
 * every call.
 */
#include "groups/group_menu.h"

#include <vector>

#include "runtime/values/value.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {
constexpr int kMenuColumn = 5;
}  // namespace

std::string group_name(const Context& ctx, int group) {
  return pad_right(ctx.st.mo.MOTAGNAM[static_cast<std::size_t>(group - 1)], kGroupNameWidth);
}

// Prompts go in by group number, so the menu's 1-based choice is the group itself.
int group_menu(Context& ctx, int start) {
  std::vector<Prompt> prompts;
  for (int n = 1; n <= kTagGroups; ++n)
    prompts.push_back({group_row(n), kMenuColumn, " " + group_name(ctx, n) + " ", ""});
  return menu_to(ctx.rt, prompts, start);
}

}  // namespace zp
