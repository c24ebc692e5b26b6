// The run time's key numbering: control keys arrive as their codes, the
// function and cursor keys as the codes of the DOS run time, Alt-letters as
// 256 + the letter's scan code.
#pragma once

namespace zp::key {

inline constexpr int kNone = 0;
inline constexpr int kHome = 1;
inline constexpr int kPgDn = 3;
inline constexpr int kRight = 4;
inline constexpr int kUp = 5;
inline constexpr int kEnd = 6;
inline constexpr int kDel = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kPgUp = 18;
inline constexpr int kLeft = 19;
inline constexpr int kCtrlU = 21;
inline constexpr int kIns = 22;
inline constexpr int kCtrlW = 23;
inline constexpr int kDown = 24;
inline constexpr int kCtrlY = 25;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 28;
// F2..F10 are -1..-9.
inline constexpr int function_key(int n) { return n == 1 ? kF1 : 1 - n; }

// Alt-letter codes, A..Z (C_ALT's table).
inline constexpr int kAltCodes[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279, 292,
                                      293, 294, 306, 305, 280, 281, 272, 275, 287, 276,
                                      278, 303, 273, 301, 277, 300};
inline constexpr int alt(char upper_letter) { return kAltCodes[upper_letter - 'A']; }

}  // namespace zp::key
