// Where keys come from: the terminal's input decoder, or a scripted queue in
// tests. Codes follow platform/keys.h.
#pragma once

namespace zp {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, or 0 when none came within the time-out. A time-out of 0
  // polls (it may block up to about 10 ms so that polling loops do not spin);
  // a negative time-out waits for ever.
  virtual int read_key(int timeout_ms) = 0;
  // Throw away every key that is waiting.
  virtual void clear() = 0;
};

}  // namespace zp
