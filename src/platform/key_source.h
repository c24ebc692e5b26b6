// Where keys come from: the terminal's input decoder, or a scripted queue in
// tests. Codes follow platform/keys.h.
//
// Type-ahead: while the program waits for a key (read_key: the key wait of
// forms, menus, lists, the editor and "press any key") every key that
// arrives is kept, in order, so a paste or a burst over a slow line loses
// nothing. While the program is busy (poll_key, and hold_one at every pause,
// tone and pacing step) the keyboard buffer holds one key: the keys held
// beyond the first are dropped, and of what arrives meanwhile only the first
// key is kept, and only when the buffer is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace zp {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The key wait: the next key in the order of arrival, or 0 when none came
  // within the time-out (negative: wait for ever; 0: do not wait longer
  // than a poll).
  virtual int read_key(int timeout_ms) = 0;
  // A look without waiting from busy work (INKEY(0)): the held keys are cut
  // to one, then that key or, when none is held, the first that arrives
  // within a short wait (about 10 ms, so that polling loops do not spin);
  // the rest of what arrives with it is dropped. 0 when none.
  virtual int poll_key() = 0;
  // The same look from a loop whose screen cannot change before a known
  // moment (the next whole second of a clock it shows): the keys are held as
  // by poll_key, but when none is held the wait lasts until a key arrives or
  // the steady clock (Clock::steady_ms) reaches `steady_ms`, so the loop
  // wakes only when there is something to show. A moment already past gives
  // a look without waiting; a negative one waits until a key. A source with
  // no notion of time keeps the default: one poll.
  virtual int poll_key_until(std::int64_t steady_ms) {
    (void)steady_ms;
    return poll_key();
  }
  // Busy work goes on (a pause, a tone, a pacing step): the held keys are cut
  // to the first, and what has arrived since drains into the one-key buffer.
  virtual void hold_one() = 0;
  // Throw away every key that is waiting.
  virtual void clear() = 0;

  // Called just before a look or a key wait really waits (no key is held
  // and none has arrived), so that a walk holding a lock over a look that
  // finds a key at once, or none without waiting, lets go only when the
  // look is about to block. Empty: nothing.
  void set_before_wait(std::function<void()> f) { before_wait_ = std::move(f); }

 protected:
  void about_to_wait() {
    if (before_wait_) before_wait_();
  }

 private:
  std::function<void()> before_wait_;
};

}  // namespace zp
