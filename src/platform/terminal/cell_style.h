// How an attribute byte looks on a terminal, worked out without the terminal
// library so that it can be tested: colour indexes in the terminal's
// numbering (ANSI order: black, red, green, yellow, blue, magenta, cyan,
// white; +8 for the bright half of a 16-colour terminal), bold, blink, and for
// monochrome terminals reverse and underline. The attribute byte is the
// cell buffer's: bits 0-2 foreground (DOS order: blue 1, green 2, red 4),
// bit 3 intensity, bits 4-6 background, bit 7 blink.
#pragma once

#include <cstdint>

namespace zp {

enum class ColourDepth {
  mono,     // no colours: normal, bold, underline, reverse
  eight,    // 8 colours: intensity shown as bold
  sixteen,  // 16 or more colours: intensity as the bright foreground
};

struct CellStyle {
  int fg = 7;  // terminal colour index (unused on mono)
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  // The character cannot be seen (foreground equals background in colour,
  // black on black in monochrome): draw a blank in the background instead,
  // which looks the same.
  bool blank = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The terminal (ANSI) colour index of a DOS colour 0-7.
int ansi_colour(int dos_colour);

CellStyle cell_style(std::uint8_t attr, ColourDepth depth);

// The colour-pair number for a style: 1 + bg * 16 + fg on 16 colours (128
// pairs), 1 + bg * 8 + fg on 8 colours (63 pairs: white on white is never
// asked for, such cells being drawn blank), 0 on mono. The highest number
// needed is pair_count(depth).
int colour_pair(const CellStyle& style, ColourDepth depth);
int pair_count(ColourDepth depth);

// The depth to use for a terminal with this many colours and colour pairs.
ColourDepth colour_depth(int colours, int pairs);

}  // namespace zp
