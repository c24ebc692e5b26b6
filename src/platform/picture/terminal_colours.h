// How many colours a terminal shows, and the nearest of them to an RGB
// colour: the 8 or 16 ANSI colours (taken with their usual VGA values), the
// 240 colours of the xterm 256-colour cube and grey ramp, or true colour.
#pragma once

#include <string>

#include "platform/picture/image.h"

namespace zp {

enum class TerminalColours { kEight, kSixteen, k256, kTrue };

// The ANSI colour number (0-7, or 0-15 when `count` is 16) nearest to `c`.
int nearest_ansi(Rgb c, int count);
// The RGB value this station takes for ANSI colour n (0-15).
Rgb ansi_rgb(int n);
// The xterm colour number (16-255, cube and grey ramp) nearest to `c`.
int nearest_xterm256(Rgb c);
// The RGB value of xterm colour n (16-255).
Rgb xterm256_rgb(int n);

// The SGR parameters that select `c` as foreground (or background) in the
// given depth, nearest colour taken where the depth has fewer colours:
// e.g. "38;2;255;0;0", "48;5;196", "91", "41".
std::string sgr_colour(Rgb c, bool background, TerminalColours depth);

}  // namespace zp
