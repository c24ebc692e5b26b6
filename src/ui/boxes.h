// Boxes with dividing lines and values centred on a box row, in the frame
// styles of the window routines. Parameters follow the missing-parameter
// rule of C_NOPARM (ui/arg.h). Everything is clipped to the screen.
#pragma once

#include <vector>

#include "runtime/runtime.h"
#include "ui/arg.h"

namespace zp {

// Frame styles of C_BOX.
enum BoxType { kBoxSingle = 1, kBoxDouble = 2, kBoxDoubleSides = 3, kBoxSingleSides = 4,
               kBoxSolid = 5 };

// A box of a type (default double; a number outside 1-5 is double too),
// cleared first unless `clear` is logical false, in a colour (default the
// current one), with dividing lines on the given rows (up to nine; missing
// ones are skipped), single for divider type 1 (the default), else double,
// joined to the frame. Gives 0.
int C_BOX(Runtime& rt, const Arg& top, const Arg& left, const Arg& bottom, const Arg& right,
          const Arg& type = {}, const Arg& colour = {}, const Arg& clear = {},
          const Arg& divider_type = {}, const std::vector<Arg>& rows = {});

// Writes a value centred between two columns on a row: a text as it is, a
// number without leading blanks, a logical as ".T." or ".F.", a date in the
// date format in force. Colour: missing means the current one. Gives 0.
int C_BCENTER(Runtime& rt, const Arg& row, const Arg& left, const Arg& right, const Arg& colour,
              const Arg& value);

}  // namespace zp
