// The keyboard of a real terminal: bytes from a ByteSource, decoded by
// decode_key (key_decoder.h) into the run time's key codes.
//
// Type-ahead (key_source.h): the decoded keys are held here in the order
// they came. A key wait (read_key) decodes everything that has arrived and
// keeps every key, so a paste or a burst from the terminal reaches a form
// whole. Busy work (poll_key, hold_one) keeps one key: it first cuts the
// held keys to the first, then decodes what has arrived and keeps its first
// key only when nothing is held, dropping the rest. So a paste longer than
// its field carries at most one key past the key wait that read it, and a
// burst of Esc during a busy loop ends one screen, not five.
//
// While the drop filter says so (the screen shows the request to enlarge
// the terminal), every key decoded is dropped: nothing is typed blind.
//
// An Esc byte that could begin a sequence waits kEscWaitMs on the injected
// clock for the rest; when nothing comes it is the Esc key.
//
// Time-outs: read_key(0) and poll_key() may block up to kPollMs so that
// polling loops do not spin; read_key(n) waits up to n ms; a negative value
// waits for ever; poll_key_until(t) waits until the steady clock reads t. When the input has ended, reads give 0 after their
// time-out (a wait for ever then pauses kPollMs) and the input-lost handler,
// if set, runs.
#pragma once

#include <cstdint>
#include <deque>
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
  int poll_key() override;
  int poll_key_until(std::int64_t steady_ms) override;
  void hold_one() override;
  void clear() override;

  // Runs once when the input ends (the terminal has hung up).
  void set_input_lost_handler(std::function<void()> handler) { on_input_lost_ = std::move(handler); }
  // Keys decoded while the filter returns true are dropped.
  void set_drop_filter(std::function<bool()> dropping) { dropping_ = std::move(dropping); }

 private:
  // How decoded keys are kept: all of them (a key wait) or one (busy work).
  enum class Keep { all, one };

  // The steady moment a read of this time-out ends (negative: never).
  std::int64_t deadline_after(int timeout_ms);
  // Reads until a key or the steady moment `deadline` (negative: never).
  int read(std::int64_t deadline, Keep keep);
  // Reads the bytes that are there without waiting.
  void take_available();
  // Waits up to ms for bytes (negative: for ever); false when none came.
  bool wait_for_bytes(std::int64_t ms);
  // Settles a partial key whose Esc wait has run out.
  void settle_expired_partial(Keep keep);
  // Decodes the waiting bytes into the held keys, up to a partial key.
  void decode_pending(bool final, Keep keep);
  void cut_to_one();
  void input_ended();

  ByteSource& bytes_;
  Clock& clock_;
  bool utf8_;
  std::vector<std::uint8_t> pending_;  // bytes read and not yet decoded
  std::int64_t partial_since_ = -1;    // steady ms when a partial key began, or -1
  std::deque<int> held_;               // keys decoded and not yet read, in order
  bool ended_ = false;
  std::function<void()> on_input_lost_;
  std::function<bool()> dropping_;
};

}  // namespace zp
