// The shell's idle hot-key screens: the sleeping screen (ZULSLEEP, Alt-S)
// and the clock window (ZULTIME24, Alt-T). Both have the shape of hot-key
// handlers; the three handler values are not used.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

// Blanks the screen with a wandering, blinking "Zulmark program is sleeping"
// until a key is pressed; the key is swallowed, the program's colours are
// set again (ZULCOLORS) and the screen is restored. True.
bool ZULSLEEP(Context& ctx, const std::string& proc = {}, int line = 0,
              const std::string& var = {});

// A small falling window with today's date, the running time (24-hour) and
// the weekday until a key is pressed; the key is dropped, the shared counter
// I is set to 1 and the screen is restored. True.
bool ZULTIME24(Context& ctx, const std::string& proc = {}, int line = 0,
               const std::string& var = {});

}  // namespace zp
