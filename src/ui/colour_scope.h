// Sets a colour for the length of a drawing routine and puts the colour
// list that was in force back when it ends, as the window routines do
// ("set the colour, remembering the previous one ... set it again").
#pragma once

#include <string>

#include "runtime/console.h"
#include "ui/arg.h"

namespace zp {

class ColourScope {
 public:
  // A colour string of a "C_" routine; a missing one (C_NOPARM) or one that
  // is not a text keeps the current colour.
  ColourScope(Console& con, const Arg& colour) : con_(con), previous_(con.colour()) {
    if (!C_NOPARM(colour) && colour.is_text()) con_.set_colour(colour.value().str());
  }
  ~ColourScope() { con_.set_colour(previous_); }
  ColourScope(const ColourScope&) = delete;
  ColourScope& operator=(const ColourScope&) = delete;

 private:
  Console& con_;
  std::string previous_;
};

}  // namespace zp
