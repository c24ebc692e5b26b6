/*
 * Releases what the run holds, then throws ProgramEnd instead of returning.
 */
#include "shell/program_end.h"

namespace zp {

void close_down(Context& ctx, int status) {
  ctx.close_tables();
  ctx.rt.discard_fields();
  ctx.vars.release_all();
  throw ProgramEnd{status};
}

}  // namespace zp
