/*
 * Ties state members to their names in the variable store, and closes the tables of all work
 * areas.
 */
#include "state/context.h"

namespace zp {

void Context::close_tables() { areas.close_all(); }

void Context::bind_state() {
  bind_modem_settings(vars, st.mo);
  WorkingCopy& wc = st.wc;
  for (const WorkingCopyMember& c : kWorkingCopyMembers) vars.bind_value(c.variable, wc.*c.member);
  // Entry numbers start at 1, indexes at 0: MDIALED3 is bound to MDIALED[2].
  for (const WorkingCopySeries& c : kWorkingCopySeries)
    for (int n = 1; n <= kEntries; ++n)
      vars.bind_value(c.variable + std::to_string(n), (wc.*c.members)[static_cast<std::size_t>(n - 1)]);
  vars.bind_value("DELTIME", st.DELTIME);
  vars.bind_value("NUMBERT", st.NUMBERT);
}

}  // namespace zp
