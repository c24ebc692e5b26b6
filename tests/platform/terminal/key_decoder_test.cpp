/*
 * Feeds byte strings to decode_key and checks which key codes come out, how many bytes each step
 * takes and when the decoder asks for more. Most tests go through expect_keys, which runs each
 * case through decode_all; that helper decodes from the front, drops the bytes just used and
 * repeats until none are left. The last argument of decode_key tells it whether more bytes may
 * follow: true makes it settle an unfinished sequence, false lets it answer partial. The last test
 * runs both modes over random input.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace zp {
namespace {

// The span points into the string and copies nothing, so the string must outlive it. A temporary
// passed inside a single call lasts just long enough.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B) out += "ESC ";
    else if (c < 0x20 || c >= 0x7F) out += "\\x" + std::to_string(c) + " ";
    else out += static_cast<char>(c);
  }
  return out;
}

// Every key in the bytes, as if no more will come after them.
std::vector<int> decode_all(const std::string& s, bool utf8 = true) {
  std::vector<int> keys;
  auto rest = bytes_of(s);
  while (!rest.empty()) {
    const KeyDecode d = decode_key(rest, utf8, true);
    // Each of these answers would break the loop: a length of 0 would never end it, and a length
    // beyond the rest would make subspan undefined. Partial is wrong here because the decoder was
    // told that nothing more comes.
    if (d.match == KeyMatch::partial || d.length == 0 || d.length > rest.size()) {
      ADD_FAILURE() << "bad step on " << printable(s);
      break;
    }
    // Bytes that are no key are still stepped over below, so they leave no trace in the result.
    if (d.match == KeyMatch::complete) keys.push_back(d.key);
    rest = rest.subspan(d.length);
  }
  return keys;
}

struct Case {
  std::string bytes;
  std::vector<int> keys;
};

// A failure is reported at this one line whatever test called it, so the printed bytes are what
// identifies the case.
void expect_keys(const std::vector<Case>& cases, bool utf8 = true) {
  for (const auto& c : cases) EXPECT_EQ(decode_all(c.bytes, utf8), c.keys) << printable(c.bytes);
}

TEST(KeyDecoder, ControlKeysArriveAsTheirCodes) {
  // The NUL case is built with a count because the literal "\0" would convert to an empty string
  // and never reach the decoder.
  expect_keys({{"\r", {key::kEnter}},   {"\t", {key::kTab}},   {"\x7f", {key::kBackspace}},
               {"\x08", {key::kBackspace}}, {"\x17", {key::kCtrlW}}, {"\x13", {19}},
               {"\x11", {17}},          {"\x1a", {26}},       {"\x19", {25}},
               {"\x15", {21}},
               {"\x01", {1}},            {"a Z", {'a', ' ', 'Z'}}, {std::string(1, '\0'), {}}});
}

// Ctrl+C is no key; PgDn, whose code is the same byte, still arrives from
// its sequences, and the keys around a Ctrl+C are kept.
TEST(KeyDecoder, CtrlCIsNoKeyButPgDnStillGivesThree) {
  // The literal is split before b because a hex escape takes every hex digit after it: \x03b would
  // be the single byte 0x3B.
  expect_keys({{"\x03", {}},
               {"a\x03" "b", {'a', 'b'}},
               {"\x03\x03\r", {key::kEnter}},
               {"\x1b[6~", {key::kPgDn}},
               {"\x1b[6~\x03\x1b[6~", {key::kPgDn, key::kPgDn}}});
  const std::string ctrl_c = "\x03";
  EXPECT_EQ(decode_key(bytes_of(ctrl_c), true, false),
            (KeyDecode{KeyMatch::not_a_key, 0, 1}))
      << "taken at once, without waiting for more bytes";
}

TEST(KeyDecoder, CursorAndEditingKeysInCsiAndSs3Forms) {
  expect_keys({{"\x1b[A", {key::kUp}},    {"\x1b[B", {key::kDown}},  {"\x1b[C", {key::kRight}},
               {"\x1b[D", {key::kLeft}},  {"\x1bOA", {key::kUp}},    {"\x1bOB", {key::kDown}},
               {"\x1bOC", {key::kRight}}, {"\x1bOD", {key::kLeft}},  {"\x1b[H", {key::kHome}},
               {"\x1b[F", {key::kEnd}},   {"\x1bOH", {key::kHome}},  {"\x1bOF", {key::kEnd}},
               {"\x1b[1~", {key::kHome}}, {"\x1b[4~", {key::kEnd}},  {"\x1b[7~", {key::kHome}},
               {"\x1b[8~", {key::kEnd}},  {"\x1b[2~", {key::kIns}},  {"\x1b[3~", {key::kDel}},
               {"\x1b[5~", {key::kPgUp}}, {"\x1b[6~", {key::kPgDn}}, {"\x1bOM", {key::kEnter}},
               {"\x1bOp\x1bOy", {'0', '9'}}});
}

TEST(KeyDecoder, FunctionKeysOfXtermTmuxAndTheLinuxConsole) {
  // The numbers before the tilde have gaps: 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11, so
  // the key cannot be had by one subtraction.
  expect_keys({{"\x1bOP", {key::kF1}},  {"\x1bOQ", {-1}},     {"\x1bOR", {-2}},  {"\x1bOS", {-3}},
               {"\x1b[11~", {key::kF1}}, {"\x1b[12~", {-1}},  {"\x1b[13~", {-2}}, {"\x1b[14~", {-3}},
               {"\x1b[15~", {-4}},       {"\x1b[17~", {-5}},  {"\x1b[18~", {-6}}, {"\x1b[19~", {-7}},
               {"\x1b[20~", {-8}},       {"\x1b[21~", {-9}},  {"\x1b[[A", {key::kF1}},
               {"\x1b[[B", {-1}},        {"\x1b[[E", {-4}},   {"\x1b[23~", {-40}}, {"\x1b[24~", {-41}}});
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(key::function_key(n), n == 1 ? 28 : 1 - n);
}

TEST(KeyDecoder, ModifiedKeysGiveTheRunTimesCodes) {
  // The second parameter is the modifier: 2 Shift, 3 Alt, 5 Ctrl. For function keys these start at
  // -10, -30 and -20, so Shift+F5 is -10 - 4 = -14 and Ctrl+F10 is -20 - 9 = -29. Shift or Alt
  // with an arrow gives the plain arrow.
  expect_keys({{"\x1b[1;5D", {26}},  {"\x1b[1;5C", {2}},   {"\x1b[1;5H", {29}},  {"\x1b[1;5F", {23}},
               {"\x1b[5;5~", {31}},  {"\x1b[6;5~", {30}},  {"\x1b[1;2A", {key::kUp}},
               {"\x1b[1;3B", {key::kDown}}, {"\x1b[3;2~", {key::kDel}}, {"\x1b[1;2P", {-10}},
               {"\x1b[1;5P", {-20}}, {"\x1b[1;3P", {-30}}, {"\x1b[15;2~", {-14}}, {"\x1b[21;5~", {-29}},
               {"\x1bO2P", {-10}},   {"\x1b[Z", {271}},    {"\x1b[5^", {31}},    {"\x1bOd", {26}},
               {"\x1b[a", {key::kUp}}});
}

TEST(KeyDecoder, AltLettersArriveAsEscAndTheLetter) {
  // Letter case makes no difference. ESC O also opens the SS3 sequences, so it counts as Alt+O,
  // 280, only once no more bytes are expected.
  expect_keys({{"\x1b" "c", {302}}, {"\x1b" "C", {302}}, {"\x1bg", {290}}, {"\x1bw", {273}},
               {"\x1b" "a", {286}}, {"\x1bz", {300}},   {"\x1bO", {280}}});
  for (char c = 'A'; c <= 'Z'; ++c)
    EXPECT_EQ(decode_all(std::string("\x1b") + static_cast<char>(c + 32)), std::vector<int>{key::alt(c)}) << c;
}

TEST(KeyDecoder, EscAloneAndEscBeforeOtherBytes) {
  expect_keys({{"\x1b", {key::kEsc}},
               {"\x1b\x1b", {key::kEsc, key::kEsc}},
               {"\x1b\x1b[A", {key::kEsc, key::kUp}},
               {"\x1b[", {key::kEsc, '['}},  // an unfinished sequence after the wait
               {"\x1b[1;", {key::kEsc, '[', '1', ';'}},
               {"\x1b" "1", {}},              // Alt+digit has no code
               {"\x1b\xc3\xa9", {key::kEsc, 130}}});
}

TEST(KeyDecoder, UnknownSequencesAreSkippedWhole) {
  // A sequence must be consumed up to its final byte, or its digits would arrive as typed text.
  // What follows it is kept: the x after the paste mark, and the control byte 1 that breaks off
  // the last one.
  expect_keys({{"\x1b[200~x", {'x'}},          // bracketed paste mark
               {"\x1b[?1;2c", {}},             // device attributes report
               {"\x1b[<0;10;5M", {}},          // mouse report
               {"\x1b[99x\x1b[A", {key::kUp}},
               {"\x1b[1 q", {}},               // intermediate byte
               {"\x1bOz", {}},
               {"\x1b[1\x01", {1}}});          // broken off by a control byte
}

TEST(KeyDecoder, CharactersBeyondAsciiBecomeCp437Bytes) {
  // A lead byte without its continuation is dropped alone, so the a after \xc3 survives.
  expect_keys({{"\xc3\xa9", {130}}, {"\xe2\x94\x80", {196}}, {"\xc3\x9c", {154}},
               {"\xe2\x82\xac", {}},  // euro: not in CP437
               {"\xff", {}}, {"\x80", {}}, {"\xc3" "a", {'a'}}});
  // Without UTF-8 a single byte is read as Latin-1: 0xE9 gives 130, the same key as the two bytes
  // \xc3\xa9 above.
  expect_keys({{"\xe9", {130}}, {"\xdc", {154}}}, /*utf8=*/false);
}

TEST(KeyDecoder, PrefixesWaitForMoreBytes) {
  // The same bytes decode differently once input has ended: ESC [ is partial here, but gives Esc
  // and '[' in decode_all.
  for (const std::string s : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;", "\x1b[1;5", "\x1bO", "\x1bO5",
                              "\x1b[[", "\xc3", "\xe2\x94", "\xf0\x9f\x98"}) {
    EXPECT_EQ(decode_key(bytes_of(s), true, false).match, KeyMatch::partial) << printable(s);
  }
  // A whole key needs no more, even with bytes behind it.
  EXPECT_EQ(decode_key(bytes_of("\x1b[Ax"), true, false), (KeyDecode{KeyMatch::complete, key::kUp, 3}));
  EXPECT_EQ(decode_key(bytes_of("\x1b" "c"), true, false), (KeyDecode{KeyMatch::complete, 302, 2}));
}

TEST(KeyDecoder, AnyBytesDecodeStepByStep) {
  // Random input (rich in the bytes that start sequences) always decodes in
  // steps of at least one byte, and the final decode is never partial.
  std::mt19937 rng(7);
  const std::string alphabet = "\x1b[O;0123456789~ABCDPQRSaZ\x7f\xc3\xa9\xe2\x94\x80\x01\r";
  for (int round = 0; round < 2000; ++round) {
    std::string s(1 + rng() % 12, ' ');
    // About a quarter of the bytes can have any value; the others come from the alphabet, so that
    // real sequences and broken ones both turn up often.
    for (char& c : s) c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    auto rest = bytes_of(s);
    while (!rest.empty()) {
      const KeyDecode partial = decode_key(rest, true, false);
      // A partial answer consumes nothing yet, so its length is not checked.
      if (partial.match != KeyMatch::partial) {
        ASSERT_GE(partial.length, 1u) << printable(s);
        ASSERT_LE(partial.length, rest.size()) << printable(s);
      }
      const KeyDecode d = decode_key(rest, true, true);
      ASSERT_NE(d.match, KeyMatch::partial) << printable(s);
      ASSERT_GE(d.length, 1u) << printable(s);
      ASSERT_LE(d.length, rest.size()) << printable(s);
      // Only the final decode moves the position, since it may not wait; its length of at least 1
      // guarantees that the loop ends.
      rest = rest.subspan(d.length);
    }
  }
}

}  // namespace
}  // namespace zp
