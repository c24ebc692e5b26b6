/*
 * Stores the detected video value and sets bright white on blue above MONOCHROME, otherwise white
 * on black.
 */
#include "shell/colours.h"

#include "ui/cell_routines.h"

namespace zp {

int ZULVIDEO(Context& ctx) {
  ctx.st.MVIDCARD = C_GETVIDEO(ctx.rt);
  return ctx.st.MVIDCARD;
}

bool ZULCOLORS(Context& ctx) {
  ctx.rt.con.set_colour(ZULVIDEO(ctx) > ctx.st.mo.MONOCHROME ? "W+/B,B/W" : "W/N");
  return true;
}

}  // namespace zp
