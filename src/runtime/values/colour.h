// Colour strings ("W+/B", "n/bg", "B/W") and the run time's colour list
// ("W+/B,B/W": standard, enhanced, border, background, unselected).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zp {

// One colour pair as an attribute byte. Letters N B G R W are colour bits,
// OR-ed within each side; "/" starts the background; "+" sets intensity,
// "*" blink, "U" bit 0; "I" replaces the colour bits by 112 (black on white).
// Every other character is ignored. Case does not matter.
std::uint8_t colour_attr(std::string_view pair);

// The run time's current colours. Setting a list replaces the pairs it names;
// an empty or missing pair keeps the colour it had.
struct ColourSet {
  std::uint8_t standard = 0x07;    // W/N
  std::uint8_t enhanced = 0x70;    // N/W
  std::uint8_t border = 0x00;
  std::uint8_t background = 0x00;
  std::uint8_t unselected = 0x70;
  std::string text = "W/N,N/W,N,N,N/W";  // as last set, for saving and restoring

  void set(std::string_view list);
};

// The foreground letters of an attribute, for building colour strings back
// from a byte (used where a routine takes "the foreground of the current
// colour"): e.g. 31 -> "W+".
std::string attr_foreground_name(std::uint8_t attr);

}  // namespace zp
