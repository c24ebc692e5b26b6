/*
 * Translates between colour strings and attribute bytes: foreground in bits 0 to 2, intensity in
 * bit 3, background in bits 4 to 6, blink in bit 7. ColourSet keeps the bytes beside the text they
 * came from, and set() updates both together.
 */
#include "runtime/values/colour.h"

#include <cctype>
#include <vector>

namespace zp {

std::uint8_t colour_attr(std::string_view pair) {
  int fg = 0, bg = 0;
  bool background = false, bright = false, blink = false, underline = false, inverse = false;
  for (std::size_t i = 0; i < pair.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(pair[i])));
    int bits = -1;
    switch (c) {
      case 'N': bits = 0; break;
      case 'B': bits = 1; break;
      case 'G': bits = 2; break;
      case 'R': bits = 4; break;
      case 'W': bits = 7; break;
      case '/': background = true; break;
      case '+': bright = true; break;
      case '*': blink = true; break;
      case 'U': underline = true; break;
      case 'I': inverse = true; break;
      default: break;
    }
    if (bits >= 0) (background ? bg : fg) |= bits;
  }
  // "W+/B" gives 1 * 16 + 7 = 23, then 8 for the intensity: 31. The marks are added after "I" too,
  // so "I+" is 120.
  int attr = inverse ? 112 : ((bg & 7) << 4) | (fg & 7);
  if (bright) attr |= 8;
  if (blink) attr |= 128;
  if (underline) attr |= 1;
  return static_cast<std::uint8_t>(attr);
}

void ColourSet::set(std::string_view list) {
  std::vector<std::string> pairs(5);
  // The current text is split first, because a pair left blank has to keep its old spelling as
  // well as its old byte.
  std::vector<std::string> old_pairs(5);
  {
    std::size_t k = 0;
    std::string cur;
    for (char c : text) {
      if (c == ',') { if (k < 5) old_pairs[k++] = cur; cur.clear(); } else cur += c;
    }
    if (k < 5) old_pairs[k] = cur;
  }
  std::size_t k = 0;
  std::string cur;
  auto take = [&](std::string s) {
    // Pairs beyond the fifth are ignored.
    if (k >= 5) return;
    bool blank = true;
    for (char c : s) if (c != ' ') blank = false;
    std::uint8_t* slot[5] = {&standard, &enhanced, &border, &background, &unselected};
    if (!blank) {
      *slot[k] = colour_attr(s);
      pairs[k] = s;
    } else {
      pairs[k] = old_pairs[k];
    }
    ++k;
  };
  for (char c : list) {
    if (c == ',') { take(cur); cur.clear(); } else cur += c;
  }
  // The last pair has no comma after it. An empty list arrives here as one blank pair and changes
  // nothing.
  take(cur);
  for (; k < 5; ++k) pairs[k] = old_pairs[k];
  text = pairs[0] + "," + pairs[1] + "," + pairs[2] + "," + pairs[3] + "," + pairs[4];
}

// Background bits are dropped but blink is kept: 142 gives "GR+*", which colour_attr turns back
// into 142.
std::string attr_foreground_name(std::uint8_t attr) {
  static const char* names[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  std::string s = names[attr & 7];
  if (attr & 8) s += "+";
  if (attr & 128) s += "*";
  return s;
}

}  // namespace zp
