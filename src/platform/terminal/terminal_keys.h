// The keyboard of a real terminal: bytes from a ByteSource, decoded by
// decode_key (key_decoder.h) into the run time's key codes.
//
// Type-ahead holds one key: every read first takes all the bytes that have
// arrived, decodes them in order, keeps the first key and drops the others
// (a key that arrives while one already waits is lost, as on the station's
// keyboard). An Esc byte that could begin a sequence waits kEscWaitMs on the
// injected clock for the rest; when nothing comes it is the Esc key.
//
// Time-outs: read_key(0) polls and may block up to kPollMs so that polling
// loops do not spin; read_key(n) waits up to n ms; a negative value waits for
// ever. When the input has ended, reads give 0 after their time-out (a wait
// for ever then pauses kPollMs) and the input-lost handler, if set, runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/byte_source.h"
#include "platform/clock.h"
#include "platform/key_source.h"

namespace zp {

class TerminalKeys : public KeySource {
 public:
  static constexpr int kEscWaitMs = 40;
  static constexpr int kPollMs = 10;

  // `utf8`: the terminal sends UTF-8 (else Latin-1) for characters past ASCII.
  TerminalKeys(ByteSource& bytes, Clock& clock, bool utf8);

  int read_key(int timeout_ms) override;
  void clear() override;

  // Runs once when the input ends (the terminal has hung up).
  void set_input_lost_handler(std::function<void()> handler) { on_input_lost_ = std::move(handler); }

 private:
  // Reads the bytes that are there without waiting.
  void take_available();
  // Waits up to ms for bytes (negative: for ever); false when none came.
  bool wait_for_bytes(std::int64_t ms);
  // Decodes the waiting bytes into the type-ahead slot, up to a partial key.
  void decode_pending(bool final);
  void input_ended();

  ByteSource& bytes_;
  Clock& clock_;
  bool utf8_;
  std::vector<std::uint8_t> pending_;  // bytes read and not yet decoded
  std::int64_t partial_since_ = -1;    // steady ms when a partial key began, or -1
  int slot_ = 0;                       // the one key of type-ahead, 0 when empty
  bool ended_ = false;
  std::function<void()> on_input_lost_;
};

}  // namespace zp
