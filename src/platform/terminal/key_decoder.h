// Terminal input bytes to the run time's key codes (platform/keys.h). The
// decoder looks at the bytes waiting at the front of the input and says
// whether they begin with a whole key (and which, and how many bytes it
// took), could still become one if more bytes come (a lone Esc, half an
// escape sequence or half a UTF-8 character), or are not a key (an unknown
// escape sequence, a terminal report, a mouse event: skipped whole). The
// keys it decodes are held by TerminalKeys under the type-ahead rule: a key
// wait keeps every key that arrives, busy work one (terminal_keys.h).
//
// Understood: control characters as their codes (Ctrl+S 19, Ctrl+Y 25, ...)
// but for Ctrl+C, which is no key (its code 3 is PgDn's, and a Unix user
// presses it to get out, not to page down), 0x7F and 0x08 as Backspace, the xterm/tmux CSI and SS3 forms of the cursor,
// editing and function keys with or without modifiers, the Linux console's
// F1-F5, rxvt's modifier finals, Alt+letter as Esc + letter, and typed
// characters outside ASCII (UTF-8, or Latin-1 where the locale is not
// UTF-8) as their CP437 bytes when CP437 has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zp {

enum class KeyMatch { complete, partial, not_a_key };

struct KeyDecode {
  KeyMatch match = KeyMatch::not_a_key;
  int key = 0;             // the key code when complete
  std::size_t length = 0;  // bytes taken when complete or not a key
  friend bool operator==(const KeyDecode&, const KeyDecode&) = default;
};

// Run-time codes of modified keys that keys.h does not name.
namespace key_ext {
inline constexpr int kCtrlRight = 2;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlEnd = 23;
inline constexpr int kCtrlPgUp = 31;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kShiftTab = 271;
// F1..F10 with Shift, Ctrl, Alt: -10..-19, -20..-29, -30..-39.
inline constexpr int shift_function_key(int n) { return -9 - n; }
inline constexpr int ctrl_function_key(int n) { return -19 - n; }
inline constexpr int alt_function_key(int n) { return -29 - n; }
// F11, F12: -40, -41; with Shift -42, -43; Ctrl -44, -45; Alt -46, -47.
inline constexpr int kF11 = -40;
inline constexpr int kF12 = -41;
}  // namespace key_ext

// Decodes the key at the front of `bytes` (which must not be empty). When
// `final` is set no more bytes will come for this key (the Esc wait is
// over): a lone Esc is then the Esc key, an Esc in front of an unfinished
// sequence is the Esc key by itself (the rest is decoded afresh), and an
// unfinished UTF-8 character is not a key.
KeyDecode decode_key(std::span<const std::uint8_t> bytes, bool utf8, bool final);

}  // namespace zp
