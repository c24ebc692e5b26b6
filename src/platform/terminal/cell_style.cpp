// Attribute bytes to terminal styles and colour pairs.

#include "platform/terminal/cell_style.h"

namespace zp {

int ansi_colour(int dos_colour) {
  // DOS keeps blue in bit 0 and red in bit 2; the terminal the other way round.
  return ((dos_colour & 1) << 2) | (dos_colour & 2) | ((dos_colour & 4) >> 2);
}

CellStyle cell_style(std::uint8_t attr, ColourDepth depth) {
  const int fg = attr & 7;
  const int bg = (attr >> 4) & 7;
  const bool bright = attr & 8;
  CellStyle s;
  s.blink = attr & 0x80;
  if (depth == ColourDepth::mono) {
    // As a monochrome adapter shows it, in this order: black (bright or not)
    // on white is reverse video, bold when bright; black on black is blank;
    // everything else is normal video, underlined for a blue foreground,
    // bold when bright. Blink blinks either way.
    s.fg = s.bg = 0;
    s.bold = bright;
    if (bg == 7 && fg == 0) {
      s.reverse = true;
      return s;
    }
    if (bg == 0 && fg == 0) {
      s.blank = true;
      s.bold = s.blink = false;
      return s;
    }
    s.underline = fg == 1;
    return s;
  }
  s.bg = ansi_colour(bg);
  s.fg = ansi_colour(fg);
  if (bright) {
    if (depth == ColourDepth::sixteen)
      s.fg += 8;
    else
      s.bold = true;
  }
  // Unseen text is drawn as a blank. Bright white on white counts as unseen
  // on 8 colours, which have no pair left for it.
  if (fg == bg && (!bright || (depth == ColourDepth::eight && bg == 7))) {
    s.blank = true;
    s.bold = false;
    if (depth == ColourDepth::eight && bg == 7) s.fg = 0;  // a pair that exists
  }
  return s;
}

int colour_pair(const CellStyle& style, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::mono: return 0;
    case ColourDepth::eight: return 1 + style.bg * 8 + style.fg;
    case ColourDepth::sixteen: return 1 + style.bg * 16 + style.fg;
  }
  return 0;
}

int pair_count(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::mono: return 0;
    case ColourDepth::eight: return 63;  // all but white on white
    case ColourDepth::sixteen: return 128;
  }
  return 0;
}

ColourDepth colour_depth(int colours, int pairs) {
  if (colours >= 16 && pairs > 128) return ColourDepth::sixteen;
  if (colours >= 8 && pairs >= 64) return ColourDepth::eight;
  return ColourDepth::mono;
}

}  // namespace zp
