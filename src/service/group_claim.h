// The group schedules of one group pass and their claims, so that a group
// page falls to one service only, and once.
//
// Before the first member of a due group is paged the group is claimed:
// under the settings-file lock the file is read again; when its status is
// still 1 and the group still due, 0 is written into the file and the
// members are paged in this pass; otherwise the station takes the file's
// values and pages none. A claim that cannot be written pages nothing this
// pass ("Settings file busy: group page postponed" on row 24) and is tried
// again on the next one.
#pragma once

#include <array>
#include <string>

#include "state/context.h"

namespace zp {

// Group `index` (0..17) is due: status 1, a return number to send, and its
// page date and time have come by the current time of the station.
bool group_due(Runtime& rt, const ModemSettings& mo, int index);

class GroupClaims {
 public:
  // Forgets the claims of the last pass.
  void reset() { state_.fill(State::Open); }
  // True when the group is this pass's to page: claimed earlier in it, or
  // due by the station's values and claimed now.
  bool claim(Context& ctx, int index);
  // The group's page is over for this pass: no later claim pages it again.
  void finish(int index) { state_[static_cast<std::size_t>(index)] = State::Refused; }

 private:
  enum class State { Open, Claimed, Refused };
  std::array<State, kTagGroups> state_{};
};

}  // namespace zp
