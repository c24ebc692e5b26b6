/*
 * Releases what the context holds, then throws, so callers never resume.
 */
#include "shell/program_end.h"

namespace zp {

void close_down(Context& ctx) {
  ctx.close_tables();
  ctx.rt.discard_fields();
  ctx.vars.release_all();
  throw ProgramEnd{0};
}

}  // namespace zp
