// One dial, from its command to the hang-up: every call to a pager goes
// through a DialCall (send_dial for DIAL, MULT_DIAL, BATCHDIAL and MANDIAL,
// the one-shot page and the wizard's test page); hang-up and set-up
// commands do not.
//
// The call's journal row is made from ctx.dial_tag, the number and the
// command, and appended just before the command goes to the port; it is
// finished after the hang-up. A journal that cannot be written never stops
// the call: its fault stands at row 22, column 1, until the call ends.
//
// With the modem's answers off (MOANSWERS 0) every byte, text and pause is
// that of the routines without a journal, and the result is "SENT" when every
// character of the command reached the port, else "NOT SENT". With answers
// on, the 700 ms after the dial command collect what the port sends, the
// caller's wait after the send reads the port for its whole length and ends
// at a final result code, and the hang-up's own 700 ms tell whether the
// modem answered at all; the result is that of ModemAnswer. Dials outside
// the service show "Modem: " + the result at row 22, column 40, once it is
// known; the service shows it on its own note row.
//
// After the hang-up ctx.last_dial holds what the call came to, with the
// retry it plans: a service dial with answers on whose result is BUSY or NO
// DIALTONE, below MORETRIES retries (0-5), is tried again MORETRYGAP minutes
// (1-30) after the call ended.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "modem/modem_answer.h"
#include "platform/cells.h"
#include "state/context.h"

namespace zp {

class JournalDial;

inline constexpr int kModemNoteRow = 22;
inline constexpr int kModemNoteColumn = 40;
inline constexpr int kModemNoteWidth = 20;

// Whether the station reads the modem's answers.
bool reads_answers(const Context& ctx);

// The retry a failed call plans, from the moment the call ended: empty when
// none is due (not a service dial, answers off, another result, or the
// retries used up).
struct RetryPlan {
  Date date;
  std::string time;  // HH:MM
};
std::optional<RetryPlan> plan_retry(const Context& ctx, const std::string& result,
                                    const DateTime& ended);

class DialCall {
 public:
  // `modem_note`: whether this dial's screen shows "Modem: " + the result
  // (and the service's dials never do).
  DialCall(Context& ctx, bool modem_note);
  // A call left without hang_up() or end() is ended here.
  ~DialCall();
  DialCall(const DialCall&) = delete;
  DialCall& operator=(const DialCall&) = delete;

  // Sends the dial command (with its carriage return; NPAGEDIAL adds the
  // second) to `number`, the journal row appended just before; true when
  // every character reached the port.
  bool send(const std::string& number, const std::string& command);
  // The wait after the send: a pause, or the port read until a final code.
  void wait_ms(std::int64_t ms);
  // A tone of the wait after the send (hz below 20: only the wait).
  void wait_tone(int hz, double ticks);
  // The key wait of a manual call: a key, however long; with answers on it
  // also ends at a final code (then 0).
  int wait_key();
  // The hang-up (HANGUP), then end().
  void hang_up();
  // The call is over: the row finished, ctx.last_dial set, the journal's
  // fault taken off row 22.
  void end();

  // Blanks "Modem: ..." where the dial screens clear their status rows
  // (nothing with answers off).
  void clear_modem_note();
  const ModemAnswer& answer() const { return answer_; }

 private:
  bool reading() const { return reading_ && sent_any_; }
  void show_modem_note();
  void show_fault();

  Context& ctx_;
  bool modem_note_;
  bool reading_;         // answers on
  bool sent_any_ = false;  // a dial command was handed on
  bool sent_ = false;
  bool ended_ = false;
  ModemAnswer answer_;
  std::unique_ptr<JournalDial> journal_;
  // The cells under the journal's fault, put back when the call ends.
  std::optional<std::array<Cell, kCols>> under_fault_;
};

}  // namespace zp
