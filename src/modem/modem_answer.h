// What the modem said to one dial, read from the bytes the port sent back
// between the dial command and the hang-up (and the hang-up's own answer,
// which only tells that the modem is there).
//
// The bytes are cut into lines at CR and LF; a line may come in pieces over
// several reads. Empty lines, the echo of a command (a line that begins with
// "AT" or "ECHO AT", in any case) and the intermediate lines (RING or 2,
// lines beginning "CARRIER", "PROTOCOL:" or "COMPRESSION:") are passed over.
// The first final result code before the hang-up, in its verbose (V1) or
// numeric (V0) form, gives the result:
//
//   OK / 0                        OK
//   CONNECT, CONNECT ... / 1, 5   CONNECT (and any number not listed here)
//   NO CARRIER / 3                NO CARRIER
//   ERROR / 4                     ERROR
//   NO DIALTONE, NO DIAL TONE / 6 NO DIALTONE
//   BUSY / 7                      BUSY
//   NO ANSWER / 8                 NO ANSWER
//   DELAYED / 24                  DELAYED
//   BLACKLISTED / 32              BLACKLISTED
//
// Without one the result is "DIALED" when any byte came back at all, and
// "NO MODEM" when none did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zp {

// The final result code of one answer line (blanks trimmed, any case), or
// nothing for a line that is none (an echo, an intermediate, other text).
std::optional<std::string> final_result_code(std::string_view line);

class ModemAnswer {
 public:
  // Bytes read from the port, in the order they came.
  void take(std::string_view bytes);
  // The hang-up command is about to go: what follows tells only whether the
  // modem answered. A line still in pieces is judged as it stands.
  void hang_up_follows();

  // The first final code before the hang-up, once it has come.
  const std::optional<std::string>& final_code() const { return final_; }
  // The final code, else "DIALED" or "NO MODEM".
  std::string result() const;
  // The text received before the hang-up: each CR LF or lone CR as "|",
  // other control bytes dropped, at most 40 characters.
  const std::string& text() const { return text_; }
  bool any_byte() const { return any_byte_; }

 private:
  void end_line();

  std::string line_;
  std::string text_;
  std::optional<std::string> final_;
  bool hung_up_ = false;
  bool any_byte_ = false;
};

}  // namespace zp
