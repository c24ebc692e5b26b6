// What the browse screen draws of a pager record (rows 0-24, columns 0-79):
// the fixed parts (REFRESH), the entry grid (MATRIX) and the record itself,
// its owner values and its nine entry rows. The entry rows, the grid and the
// entry form of the record editor share one set of columns:
//
//   col 1 entry number, 4 status mark, 8-17 date, 19-23 time,
//   26-45 return number, 48-78 sender's name; grid lines at 0, 2, 7, 18,
//   25, 47 and 79, rows 10-20; entry n on row 10 + n.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

inline constexpr int kEntryRowOffset = 10;  // entry n stands on row 10 + n
inline constexpr int kStatusColumn = 4;
inline constexpr int kDateColumn = 8;
inline constexpr int kTimeColumn = 19;
inline constexpr int kReturnColumn = 26;
inline constexpr int kSenderColumn = 48;

// The owner values: NAME at 5,10, FROM at 6,10, BEEP_PHONE at 7,10.
inline constexpr int kValueColumn = 10;
inline constexpr int kNameRow = 5;
inline constexpr int kFromRow = 6;
inline constexpr int kPagerRow = 7;

// The frame with the title, "Auto Page: " and its state, the labels, the
// line at column 8 and the heading of row 9 (in "W+/RB"), all in the current
// colour except the heading. Sets DELTIME to the text that follows the delay
// value. True.
bool REFRESH(Context& ctx);

// The entry grid: single-line boxes over rows 10-20 whose inner lines meet
// the top edge in the junction 194 and the bottom edge in 193. True.
bool MATRIX(Context& ctx);

// The row of entry n (1-9) from the working copy, written from column 1:
// "n", the status mark, the date, the time, the return number, the sender.
std::string entry_row_text(const Context& ctx, int n);

// The record's values in the current colour: NAME, FROM, BEEP_PHONE, the
// delay text at 7,47, and the nine entry rows (from the working copy, with
// SECDELAY read from the record).
void show_record(Context& ctx);

}  // namespace zp
