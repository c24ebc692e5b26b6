// Fuzz target: terminal input bytes through the key decoder, taken apart
// the way the terminal's key reader does it. The first byte chooses UTF-8
// or Latin-1 and whether the Esc wait is over; the rest is the input. Every
// answer must take at least one byte and no more than there are, and once
// the wait is over nothing is left half-decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_files.h"
#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zp;
  if (size < 2) return 0;
  const bool utf8 = data[0] & 1;
  const bool final = data[0] & 2;
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  std::size_t pos = 0;
  while (pos < input.size()) {
    const std::size_t left = input.size() - pos;
    const KeyDecode d = decode_key(input.subspan(pos), utf8, final);
    if (d.match == KeyMatch::partial) {
      if (final) fuzz::broken("no key is partial once the Esc wait is over");
      break;
    }
    if (d.length == 0 || d.length > left) fuzz::broken("a decoded key takes bytes that are there");
    if (d.match == KeyMatch::complete) {
      // The same bytes alone decode as the same key.
      if (decode_key(input.subspan(pos, d.length), utf8, true) != d)
        fuzz::broken("a key decodes the same without what follows it");
    }
    pos += d.length;
  }
  return 0;
}
