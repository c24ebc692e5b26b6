#include "service/group_claim.h"

#include "runtime/values/value.h"
#include "service/due.h"

namespace zp {

bool group_due(Runtime& rt, const ModemSettings& mo, int index) {
  const std::size_t i = static_cast<std::size_t>(index);
  return mo.MOTAGS[i] == 1 && !rtrim(mo.MOTAG[i]).empty() &&
         schedule_due(mo.MOTAGD[i], mo.MOTAGT[i], rt.today(), rt.time_text());
}

}  // namespace zp
