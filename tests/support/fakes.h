// Fakes of the platform services for in-process tests: a virtual clock on
// which pauses take no real time, a scripted keyboard, a display that only
// remembers, and a speaker that records its tones. None of them sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/speaker.h"
#include "runtime/console.h"
#include "runtime/runtime.h"

namespace zp::test {

// Starts at 2026-12-22 10:00:00 unless told otherwise; advances only when
// the program pauses, polls, or the test moves it.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(DateTime start = {2026, 12, 22, 10, 0, 0, 0});
  DateTime now() override;
  std::int64_t steady_ms() override { return us_ / 1000; }
  void sleep_us(std::int64_t us) override {
    if (on_sleep) on_sleep();
    advance_us(us);
  }
  bool set(const DateTime& when) override;

  void advance_us(std::int64_t us) { us_ += us; }
  void advance_ms(std::int64_t ms) { us_ += ms * 1000; }
  std::int64_t elapsed_us() const { return us_; }
  // When false, set() refuses like a system without the right to set the clock.
  bool allow_set = true;
  std::vector<DateTime> sets;  // every accepted set, in order
  std::function<void()> on_sleep;  // called as the program sleeps (a pause, a pacing step)

 private:
  std::int64_t base_epoch_us_;  // local time of the start, as microseconds
  std::int64_t us_ = 0;         // virtual time passed
};

// A queue of keys. A poll with no key advances the clock by 10 ms, a poll
// until a moment (poll_key_until) to that moment or to the next key's
// arrival, whichever is first; a key can
// be scripted to arrive only after some virtual time. A blocking wait when
// the script has run out fails the test (throws), so a screen that waits
// for a key the test did not give cannot hang.
//
// Scripted keys stand for keys the operator types later: each arrives when
// the program next reads the keyboard. A burst (a paste) arrives whole at
// once and follows the type-ahead rule of key_source.h: a key wait takes all
// of it in order, a poll from busy work keeps its first key and drops the
// rest, and busy work (hold_one) cuts what a key wait left to one key.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(VirtualClock& clock) : clock_(clock) {}
  int read_key(int timeout_ms) override;
  int poll_key() override;
  int poll_key_until(std::int64_t steady_ms) override;
  void hold_one() override;
  void clear() override;

  void push(int key) { queue_.push_back({key, 0, false}); }
  void push(std::initializer_list<int> keys) {
    for (int k : keys) push(k);
  }
  void push_text(const std::string& text) {
    for (unsigned char c : text) push(c);
  }
  // The keys arrive together, as a paste does.
  void push_burst(const std::string& text) {
    bool joined = false;
    for (unsigned char c : text) {
      queue_.push_back({c, 0, joined});
      joined = true;
    }
  }
  // The key becomes readable once this much virtual time has passed after
  // the key before it was read (or after now, for the first).
  void push_after_ms(std::int64_t ms, int key) { queue_.push_back({key, ms, false}); }
  bool empty() const { return queue_.empty() && held_.empty(); }
  std::size_t pending() const { return queue_.size() + held_.size(); }
  // Number of reads that found no key and of keyboard clears; the program
  // time (steady ms) at which each poll until a moment began.
  int empty_polls = 0;
  std::vector<std::int64_t> timed_polls;
  int clears = 0;
  std::function<void()> on_look;  // called at every key wait, poll and hold

 private:
  struct Scripted {
    int key;
    std::int64_t delay_ms;
    bool joined;  // arrives with the key before it
  };
  // The next arrival (a key, or a whole burst) into the held keys, waiting
  // up to the time-out for it; false when none came.
  // `wait_us` negative: for ever. A key due just as the wait ends is taken
  // when `key_wins_tie`, else left for the next read.
  bool arrive(std::int64_t wait_us, bool keep_all, bool key_wins_tie = true);
  // The wait of a read with this time-out (0: one poll).
  static std::int64_t timeout_wait_us(int timeout_ms);
  static constexpr std::int64_t kPollUs = 10000;
  VirtualClock& clock_;
  std::deque<Scripted> queue_;
  std::deque<int> held_;           // arrived and not yet read
  std::int64_t ready_at_us_ = -1;  // when the head becomes readable
};

struct KeysExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A display that remembers the last screen shown and, when asked, every
// screen shown in order with its cursor (for what stands on the screen only
// between two pauses, or each step of an animation).
class MemoryDisplay : public Display {
 public:
  struct Frame {
    Cells cells;
    CursorState cursor;
  };
  void present(const Cells& cells, const CursorState& cursor) override {
    last = cells;
    last_cursor = cursor;
    ++presents;
    if (keep_frames) frames.push_back({cells, cursor});
    if (on_present) on_present();
  }
  int adapter_class() const override { return colour ? 3 : 0; }
  bool colour = true;
  Cells last;
  CursorState last_cursor;
  int presents = 0;
  bool keep_frames = false;
  std::vector<Frame> frames;
  std::function<void()> on_present;  // called after every screen shown
};

struct Tone {
  int hz;
  int ms;
  std::int64_t at_us;
};

class RecordingSpeaker : public Speaker {
 public:
  explicit RecordingSpeaker(VirtualClock& clock) : clock_(clock) {}
  void beep(int hz, int ms) override { tones.push_back({hz, ms, clock_.elapsed_us()}); }
  std::vector<Tone> tones;

 private:
  VirtualClock& clock_;
};

// Whether the display keeps every screen shown.
enum class Frames { Drop, Keep };

// One run time on fakes: a screen test's whole world.
struct FakeRuntime {
  explicit FakeRuntime(Frames frames = Frames::Drop)
      : console(display), keys(clock), speaker(clock), rt(console, keys, clock, speaker) {
    display.keep_frames = frames == Frames::Keep;
    rt.seed(1);
  }
  MemoryDisplay display;
  Console console;
  VirtualClock clock;
  ScriptedKeys keys;
  RecordingSpeaker speaker;
  Runtime rt;

  // Row r of the cell buffer as text (CP437 bytes).
  std::string row(int r) const { return console.cells().row_text(r); }
  // The text of row r from column c, `n` characters.
  std::string text(int r, int c, int n) const { return row(r).substr(c, n); }
  std::uint8_t attr(int r, int c) const { return console.cells().at(r, c).attr; }
  std::uint8_t ch(int r, int c) const { return console.cells().at(r, c).ch; }
  // The character at row r, column c of the screen shown `frame`-th.
  std::uint8_t frame_ch(std::size_t frame, int r, int c) const {
    return display.frames.at(frame).cells.at(r, c).ch;
  }
  std::int64_t elapsed_ms() const { return clock.elapsed_us() / 1000; }
  // The whole screen as 25 lines, for failure messages.
  std::string dump() const;
};

}  // namespace zp::test
