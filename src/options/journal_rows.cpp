/*
 * Treats every result outside five exact words as a failure, an empty one included.
 */
#include "options/journal_rows.h"

#include "runtime/values/value.h"

namespace zp {

bool is_failure_result(const std::string& shown) {
  const std::string r = alltrim(shown);
  return !(r == "SENT" || r == "DIALED" || r == "DIALING" || r == "OK" || r == "NO CARRIER");
}

}  // namespace zp
