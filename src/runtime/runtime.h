// The run time that the program's procedures stand on: the screen, the
// keyboard with its hot-key bindings, the clock, the speaker and the global
// run-time settings. Every pause and key wait of the program goes through
// here, so the screen is brought up to date before the program waits: always
// before a wait on which the clock really blocks, and at most 60 times a
// second of the clock's steady time before the polls and pauses of no length
// that busy loops make, so a loop that runs flat out does not spend its time
// drawing. The cell buffer takes every write either way.
//
// Floor: the run time, with no OS header. Inside it values/ stand lowest,
// then xbase/ (the data engine), then the folder's own files (this run time
// with its key wait and hot keys, the console, the variable store), then
// widgets/ (forms, menus, lists, editor). It may call only the platform
// interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "platform/clock.h"
#include "platform/key_source.h"
#include "platform/speaker.h"
#include "runtime/console.h"
#include "runtime/values/dates.h"
#include "runtime/values/run_settings.h"

namespace zp {

// Called with the name of the waiting routine, its line and the variable being edited.
using HotKeyHandler = std::function<void(const std::string& proc, int line, const std::string& var)>;

class Runtime {
 public:
  Runtime(Console& con, KeySource& keys, Clock& clock, Speaker& speaker);

  Console& con;
  KeySource& keys;
  Clock& clock;
  Speaker& speaker;
  RunSettings set;

  // Hot keys (SET KEY): served inside menus, forms, lists, the editor and
  // "press any key" waits; never in bare polls.
  void bind_key(int key, HotKeyHandler handler);
  void unbind_key(int key);
  bool is_bound(int key) const;
  // Runs the handler bound to the key, if any (a key is not served again
  // while its own handler runs); true when a handler ran.
  bool serve_hot_key(int key, const std::string& proc = {}, int line = 0,
                     const std::string& var = {});

  // A key without hot keys: INKEY(0) polls (busy work: the keyboard buffer
  // holds one key), INKEY(seconds) waits up to that long, a negative value
  // waits for ever (key waits: every key that arrives is kept, in order).
  // 0 when none came.
  int inkey(double seconds);
  // INKEY(0) of a loop whose screen cannot change before the steady moment
  // `steady_ms` (Clock::steady_ms; negative: nothing but a key changes it):
  // the same busy look, but the process sleeps until a key comes or that
  // moment, instead of waking for a poll every few milliseconds.
  int inkey_until(std::int64_t steady_ms);
  // Called just before the screen is written to the terminal (a walk lets
  // go of its read lock there); empty: nothing.
  void set_before_refresh(std::function<void()> f) { before_refresh_ = std::move(f); }
  // The steady moment of the clock's next whole second: when a clock shown
  // on the screen next changes.
  std::int64_t next_second_ms();
  // Waits for a key, serving hot keys meanwhile (the run time's key wait
  // inside menus, forms and "press any key"). A positive time-out in
  // milliseconds gives 0 when it runs out.
  int wait_key(const std::string& proc = {}, const std::string& var = {}, int timeout_ms = -1);
  // A note on `row` that stays until the next key of a key wait: what an
  // action did, shown over the screen it returns to (a menu, whose own
  // message comes back with the key). Written as that wait begins; the row
  // is blanked when the key comes.
  void note_until_key(int row, std::string text);
  int last_key() const { return last_key_; }
  void clear_keyboard() { keys.clear(); }

  // Pauses. The screen is shown first, so animations are visible. A pause is
  // busy work: the keyboard buffer holds one key meanwhile.
  void pause_ms(std::int64_t ms);
  void pause_ticks(double ticks);              // clock ticks of 1/18.2 s
  void pause_units(int units) { pause_ms(units); }  // window animation units: 1 ms each
  // Busy work that waits on something other than the clock (a device's
  // answer): the screen is shown as before a pause, and the keyboard
  // buffer holds one key.
  void before_busy_wait();
  void idle_steps(std::int64_t steps);         // idle steps of the effects: 10 us each
  // A tone of hz for the ticks; below 20 Hz only the wait.
  void tone(int hz, double ticks);
  // A random fraction from 0 up to, not including, 1.
  double rand();
  void seed(std::uint32_t s) { rng_.seed(s); }

  // Date and time as the program shows them.
  DateTime now() { return clock.now(); }
  Date today();
  std::string date_text(Date d) const { return zp::date_text(d, set.century); }
  std::string today_text() { return date_text(today()); }
  std::string time_text();  // "HH:MM:SS"

  // Pending input fields are discarded by every clear of the screen; the
  // form facility registers how.
  void set_field_discarder(std::function<void()> f) { discard_fields_ = std::move(f); }
  const std::function<void()>& field_discarder() const { return discard_fields_; }
  void discard_fields() {
    if (discard_fields_) discard_fields_();
  }

 private:
  static constexpr std::int64_t kRefreshGapMs = (1000 + 59) / 60;
  // Brings the terminal up to date: always when the wait ahead blocks, else
  // only when the last refresh is a sixtieth of a second old.
  void refresh_before(bool blocks);
  // Busy work of this many microseconds (a pause, a pacing step): the
  // screen brought up to date, the keyboard held to one key.
  void busy_wait_us(std::int64_t us);

  std::map<int, HotKeyHandler> hot_keys_;
  std::set<int> running_keys_;
  std::function<void()> discard_fields_;
  std::function<void()> before_refresh_;
  std::mt19937 rng_;
  int last_key_ = 0;
  int note_row_ = -1;  // the row of a note not yet taken away by a key
  std::string note_;
  bool refreshed_ = false;
  std::int64_t last_refresh_ms_ = 0;
};

}  // namespace zp
