/*
 * Tests a group against the values in memory first, so only one that looks due goes to the
 * settings file, and keeps that outcome until reset().
 */
#include "service/group_claim.h"

#include "modem/settings_file.h"
#include "runtime/values/value.h"
#include "service/due.h"

namespace zp {

bool group_due(Runtime& rt, const ModemSettings& mo, int index) {
  const std::size_t i = static_cast<std::size_t>(index);
  return mo.MOTAGS[i] == 1 && !rtrim(mo.MOTAG[i]).empty() &&
         schedule_due(mo.MOTAGD[i], mo.MOTAGT[i], rt.today(), rt.time_text());
}

bool GroupClaims::claim(Context& ctx, int index) {
  State& state = state_[static_cast<std::size_t>(index)];
  if (state != State::Open) return state == State::Claimed;
  ModemSettings& mo = ctx.st.mo;
  // Leaves the state Open, so a group that falls due mid-pass can still be claimed at a later
  // member.
  if (!group_due(ctx.rt, mo, index)) return false;
  bool claimed = false;
  const DbStatus saved = save_modem_settings(
      ctx.rt, ctx.vars, ctx.dir, ctx.st.mo_seen, kModemSettingsFile, [&] {
        claimed = group_due(ctx.rt, mo, index);
        if (claimed) mo.MOTAGS[static_cast<std::size_t>(index)] = 0;
        return claimed;
      });
  // The callback may have set claimed before the save failed; Refused then spares later members
  // another try.
  if (!saved) {
    ctx.rt.con.say(24, 0, "Settings file busy: group page postponed");
    claimed = false;
  }
  state = claimed ? State::Claimed : State::Refused;
  return claimed;
}

}  // namespace zp
