// The modem command layer: the only code that talks to the modem. It opens
// and sets up the serial port named by MOPORT (1200 bit/s 8N1), sends one
// command line at a time with a carriage return of its own after the
// caller's, hangs up, and tells whether a device answers on the port. A
// command counts as sent when every character reached the port, and the
// receive buffer is flushed after it; only a dial of a station that reads
// the modem's answers (MOANSWERS 1) collects them instead (see dial_call.h).
//
// Floor: the modem, under the rooms. It owns the settings file, the command
// layer, the pager calls (DIAL, MULT_DIAL, BATCHDIAL), the setup screens and
// the delay menus, and may call the store and tools, the state, ui and sys,
// the run time and the platform interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "modem/modem_answer.h"
#include "state/context.h"

namespace zp {

// A value as it may stand inside a modem command line: bytes below 32 and
// byte 127 removed, so that record fields, settings and command-line words
// can never end a command or start another one.
std::string modem_text(std::string_view value);

// Sends one setting command; with open flag 1 the port is opened and set up
// first, otherwise it is used as it is. False when the port could not be
// opened or set up or not every character was sent.
bool NPAGESET(Context& ctx, const std::string& command, int open_flag);
// Closes and reopens the port, sets it up and sends the command; the port
// stays open. False as for NPAGESET.
bool NPAGEDIAL(Context& ctx, const std::string& command);
// Sends the hang-up command (MODHANG without trailing blanks); always true.
bool HANGUP(Context& ctx);

// What a dial asks of NPAGEDIAL and HANGUP beyond their steps: a step just
// before the command goes to the port, and an answer that collects what the
// port sends in the 700 ms after the command instead of flushing it.
struct DialSteps {
  std::function<void()> before_send;
  ModemAnswer* answer = nullptr;
};
bool NPAGEDIAL(Context& ctx, const std::string& command, const DialSteps& steps);
// The hang-up of a dial whose answers are read: the answer learns that the
// hang-up follows, and collects the hang-up's own 700 ms.
bool HANGUP(Context& ctx, ModemAnswer& answer);

// Reads what the port sends into the answer for `ms` milliseconds of busy
// work; with `until_final` the wait ends as soon as a final result code has
// come (at once when one came before). True when it ended so.
bool read_answer(Context& ctx, ModemAnswer& answer, std::int64_t ms, bool until_final);
// True when a device answers on MOPORT; otherwise clears the screen, says
// so on rows 2 and 3 and waits for a key: for ever, or at most
// `wait_seconds` when that is not negative (an unattended start goes on).
// A port that was refused shows its refusal on row 2.
bool CHKMODEM(Context& ctx, double wait_seconds = -1);

// Why the last open of MOPORT was refused ("COM1 is in use by process
// 4321"); empty when it was not.
std::string port_refusal(const Context& ctx);

// The port number of MOPORT (0 when it is not a whole number from 1 to 9,
// which no device answers to).
int modem_port(const Context& ctx);

}  // namespace zp
