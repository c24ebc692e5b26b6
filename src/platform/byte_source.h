// Where the key decoder's bytes come from: the terminal's input descriptor
// in the program, a scripted list in tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zp {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Waits up to timeout_ms (0: do not wait, negative: for ever) for input
  // and stores what is there, at most `capacity` bytes. Returns the number of
  // bytes stored, 0 when none came in time, -1 when the input has ended (the
  // terminal is gone) and no byte will ever come.
  virtual int read(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) = 0;
};

}  // namespace zp
