// What the modem set-up command (MODINIT) does to the result codes the
// station reads after a dial, told to the operator on the answers screen:
// Q1 switches every result code off; X0, X1 and X2 leave BUSY unreported,
// X0, X1 and X3 NO DIALTONE.
//
// The command is read as a Hayes modem reads it: each "AT" starts a command
// line of basic commands (a letter and its number, none meaning 0),
// extended ones ("&Q1", "\N3", "%C0") and registers ("S7=20"); blanks,
// pauses ("~") and the escape "+++" are passed over, a dial command ends its
// line, and the last setting of Q and X counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zp {

inline constexpr std::string_view kQuietNote = "Q1 in the modem set-up switches result codes off";
inline constexpr std::string_view kNoBusyNote = "X0/X1/X2 in the modem set-up: BUSY is not reported";
inline constexpr std::string_view kNoDialToneNote = "X0/X1/X3: NO DIALTONE is not reported";

// The notes that apply to the set-up command, in the order above; none for
// the default "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3".
std::vector<std::string> modem_set_up_notes(std::string_view modinit);

}  // namespace zp
