// Nearest terminal colours; see terminal_colours.h.
#include "platform/picture/terminal_colours.h"

#include <array>
#include <climits>
#include <cstdlib>

namespace zp {

namespace {

// ANSI order: black, red, green, yellow, blue, magenta, cyan, white, then
// the bright ones, with the values of the PC's colour modes.
constexpr std::array<Rgb, 16> kAnsi = {{{0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00},
                                        {0xAA, 0x55, 0x00}, {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA},
                                        {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
                                        {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
                                        {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF},
                                        {0xFF, 0xFF, 0xFF}}};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Squared distance in brightness and colour (luma and the two colour
// differences), the colour counted twice: a grey goes to a grey, not to the
// brown that lies as near in plain RGB.
long distance(Rgb a, Rgb b) {
  auto luma = [](Rgb c) { return 299L * c.r + 587L * c.g + 114L * c.b; };  // x 1000
  const long ya = luma(a), yb = luma(b);
  const long dy = ya - yb;
  const long dcb = (1000L * a.b - ya) - (1000L * b.b - yb);
  const long dcr = (1000L * a.r - ya) - (1000L * b.r - yb);
  return (dy / 10) * (dy / 10) + 2 * ((dcb / 10) * (dcb / 10) + (dcr / 10) * (dcr / 10));
}

int nearest_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

}  // namespace

Rgb ansi_rgb(int n) { return kAnsi[static_cast<std::size_t>(n) & 15]; }

int nearest_ansi(Rgb c, int count) {
  int best = 0;
  long best_d = LONG_MAX;
  for (int i = 0; i < count && i < 16; ++i) {
    const long d = distance(c, kAnsi[i]);
    if (d < best_d) best = i, best_d = d;
  }
  return best;
}

Rgb xterm256_rgb(int n) {
  if (n >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + 10 * (n - 232));
    return {v, v, v};
  }
  if (n < 16) return ansi_rgb(n);
  const int i = n - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[i / 36]), static_cast<std::uint8_t>(kCubeLevels[i / 6 % 6]),
          static_cast<std::uint8_t>(kCubeLevels[i % 6])};
}

int nearest_xterm256(Rgb c) {
  const int cube = 16 + 36 * nearest_level(c.r) + 6 * nearest_level(c.g) + nearest_level(c.b);
  const int mean = (c.r + c.g + c.b) / 3;
  int grey = 232 + (mean - 3) / 10;
  grey = grey < 232 ? 232 : grey > 255 ? 255 : grey;
  return distance(c, xterm256_rgb(grey)) < distance(c, xterm256_rgb(cube)) ? grey : cube;
}

std::string sgr_colour(Rgb c, bool background, TerminalColours depth) {
  switch (depth) {
    case TerminalColours::kTrue:
      return std::string(background ? "48;2;" : "38;2;") + std::to_string(c.r) + ";" +
             std::to_string(c.g) + ";" + std::to_string(c.b);
    case TerminalColours::k256:
      return std::string(background ? "48;5;" : "38;5;") + std::to_string(nearest_xterm256(c));
    case TerminalColours::kSixteen: {
      const int n = nearest_ansi(c, 16);
      const int base = n < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      return std::to_string(base + (n & 7));
    }
    case TerminalColours::kEight:
      return std::to_string((background ? 40 : 30) + nearest_ansi(c, 8));
  }
  return {};
}

}  // namespace zp
