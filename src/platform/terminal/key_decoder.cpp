// The key decoder's tables and the grammar of the escape sequences it reads.
//
// A CSI sequence is ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F)
// and one final byte (0x40-0x7E); an SS3 sequence is ESC O, an optional
// modifier number and one final byte. The key comes from the final byte (and
// for "~" finals from the first parameter); the modifier parameter (xterm:
// 1 + 1 Shift + 2 Alt + 4 Ctrl + 8 Meta) picks the run time's code for the
// modified key where it has one.

#include "platform/terminal/key_decoder.h"

#include <string_view>

#include "platform/keys.h"
#include "platform/terminal/cp437.h"

namespace zp {
namespace {

// Keys that arrive as escape sequences, with their codes plain and with
// Shift, Ctrl and Alt.
struct NamedKey {
  int plain, shift, ctrl, alt;
};

constexpr NamedKey kUp{key::kUp, key::kUp, key::kUp, key::kUp};
constexpr NamedKey kDown{key::kDown, key::kDown, key::kDown, key::kDown};
constexpr NamedKey kRight{key::kRight, key::kRight, key_ext::kCtrlRight, key::kRight};
constexpr NamedKey kLeft{key::kLeft, key::kLeft, key_ext::kCtrlLeft, key::kLeft};
constexpr NamedKey kHome{key::kHome, key::kHome, key_ext::kCtrlHome, key::kHome};
constexpr NamedKey kEnd{key::kEnd, key::kEnd, key_ext::kCtrlEnd, key::kEnd};
constexpr NamedKey kIns{key::kIns, key::kIns, key::kIns, key::kIns};
constexpr NamedKey kDel{key::kDel, key::kDel, key::kDel, key::kDel};
constexpr NamedKey kPgUp{key::kPgUp, key::kPgUp, key_ext::kCtrlPgUp, key::kPgUp};
constexpr NamedKey kPgDn{key::kPgDn, key::kPgDn, key_ext::kCtrlPgDn, key::kPgDn};
constexpr NamedKey kBackTab{key_ext::kShiftTab, key_ext::kShiftTab, key_ext::kShiftTab,
                            key_ext::kShiftTab};

constexpr NamedKey function_key(int n) {
  if (n == 11) return {key_ext::kF11, -42, -44, -46};
  if (n == 12) return {key_ext::kF12, -43, -45, -47};
  return {key::function_key(n), key_ext::shift_function_key(n), key_ext::ctrl_function_key(n),
          key_ext::alt_function_key(n)};
}

// Modifier bits as xterm counts them (parameter - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

int with_modifiers(const NamedKey& k, int mods) {
  if (mods & kCtrl) return k.ctrl;
  if (mods & (kAlt | kMeta)) return k.alt;
  if (mods & kShift) return k.shift;
  return k.plain;
}

struct FinalKey {
  char final;
  NamedKey key;
};

// CSI finals (xterm, tmux; rxvt's lower-case shifted arrows).
constexpr FinalKey kCsiFinals[] = {
    {'A', kUp},   {'B', kDown},   {'C', kRight},         {'D', kLeft},          {'H', kHome},
    {'F', kEnd},  {'P', function_key(1)}, {'Q', function_key(2)}, {'R', function_key(3)},
    {'S', function_key(4)}, {'Z', kBackTab}};

// SS3 finals (application cursor keys, VT100 function keys).
constexpr FinalKey kSs3Finals[] = {
    {'A', kUp},   {'B', kDown}, {'C', kRight}, {'D', kLeft},
    {'H', kHome}, {'F', kEnd},  {'P', function_key(1)}, {'Q', function_key(2)},
    {'R', function_key(3)}, {'S', function_key(4)}};

// rxvt: shifted arrows as CSI a-d, ctrl arrows as SS3 a-d.
constexpr std::string_view kRxvtArrows = "abcd";
constexpr NamedKey kRxvtArrowKeys[] = {kUp, kDown, kRight, kLeft};

// The keypad in application mode (SS3 and a letter) gives its characters.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "*+,-./0123456789=";

// CSI number ~ (VT220 editing and function keys; 1/4 and 7/8 are Home/End
// on different terminals).
struct TildeKey {
  int number;
  NamedKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome},  {2, kIns},   {3, kDel},   {4, kEnd},   {5, kPgUp},  {6, kPgDn},  {7, kHome},
    {8, kEnd},   {11, function_key(1)},  {12, function_key(2)},  {13, function_key(3)},
    {14, function_key(4)},  {15, function_key(5)},  {17, function_key(6)},  {18, function_key(7)},
    {19, function_key(8)},  {20, function_key(9)},  {21, function_key(10)}, {23, function_key(11)},
    {24, function_key(12)}};

// Longest escape sequence looked at; anything longer is not a key.
constexpr std::size_t kMaxSequence = 32;

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kCtrlCByte = 0x03;

KeyDecode complete(int key, std::size_t length) { return {KeyMatch::complete, key, length}; }
KeyDecode skip(std::size_t length) { return {KeyMatch::not_a_key, 0, length}; }
KeyDecode partial() { return {KeyMatch::partial, 0, 0}; }

bool is_letter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

int alt_letter(std::uint8_t b) {
  return key::alt(static_cast<char>(b >= 'a' ? b - 'a' + 'A' : b));
}

// Numeric parameters of a CSI sequence: "1;5" gives {1, 5}; an empty
// parameter counts as 0, a sub-parameter after ':' is ignored.
struct Params {
  int value[4] = {0, 0, 0, 0};
  int count = 0;
};

Params parse_params(std::span<const std::uint8_t> text) {
  Params p;
  if (text.empty()) return p;
  int index = 0;
  bool in_sub = false;
  for (std::uint8_t b : text) {
    if (b == ';') {
      ++index;
      in_sub = false;
    } else if (b == ':') {
      in_sub = true;
    } else if (b >= '0' && b <= '9' && !in_sub && index < 4) {
      int& v = p.value[index];
      if (v < 10000) v = v * 10 + (b - '0');
    }
  }
  p.count = index < 4 ? index + 1 : 4;
  return p;
}

// The modifier bits of a parameter (xterm sends 1 + bits; absent is none).
int modifier_bits(int param) { return param > 1 ? param - 1 : 0; }

KeyDecode decode_csi(std::span<const std::uint8_t> b, bool final) {
  // b[0] = ESC, b[1] = '['.
  if (b.size() < 3) return final ? complete(key::kEsc, 1) : partial();
  if (b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (b.size() < 4) return final ? complete(key::kEsc, 1) : partial();
    if (b[3] >= 'A' && b[3] <= 'E') return complete(function_key(b[3] - 'A' + 1).plain, 4);
    return skip(b[3] >= 0x40 && b[3] <= 0x7E ? 4 : 3);
  }
  std::size_t i = 2;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  const std::size_t params_end = i;
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
  if (i >= kMaxSequence) return skip(i);
  if (i == b.size()) return final ? complete(key::kEsc, 1) : partial();
  const std::uint8_t last = b[i];
  if (last < 0x40 || last > 0x7E) return skip(i);  // broken off: the odd byte starts anew
  const std::size_t length = i + 1;
  if (params_end != i) return skip(length);  // intermediates: not a key
  const auto param_text = b.subspan(2, params_end - 2);
  if (!param_text.empty() && param_text[0] >= '<') return skip(length);  // private: reports, mouse
  const Params p = parse_params(param_text);

  if (last == '~' || last == '$' || last == '^' || last == '@') {
    int mods = modifier_bits(p.count >= 2 ? p.value[1] : 0);
    if (last == '$') mods |= kShift;  // rxvt
    if (last == '^') mods |= kCtrl;
    if (last == '@') mods |= kCtrl | kShift;
    for (const auto& t : kTildeKeys)
      if (t.number == p.value[0]) return complete(with_modifiers(t.key, mods), length);
    return skip(length);
  }
  const auto arrow = kRxvtArrows.find(static_cast<char>(last));
  if (arrow != std::string_view::npos) return complete(kRxvtArrowKeys[arrow].shift, length);
  for (const auto& f : kCsiFinals)
    if (f.final == last) return complete(with_modifiers(f.key, modifier_bits(p.count >= 2 ? p.value[1] : 0)), length);
  return skip(length);
}

KeyDecode decode_ss3(std::span<const std::uint8_t> b, bool final) {
  // b[0] = ESC, b[1] = 'O'. Without anything after it within the wait this
  // is Alt+O.
  if (b.size() < 3) return final ? complete(key::alt('O'), 2) : partial();
  std::size_t i = 2;
  int mods_param = 0;
  while (i < b.size() && i < kMaxSequence && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) {
    mods_param = b[i] == ';' ? 0 : mods_param * 10 + (b[i] - '0');
    if (mods_param > 1000) mods_param = 1000;
    ++i;
  }
  if (i >= kMaxSequence) return skip(i);
  if (i == b.size()) return final ? complete(key::kEsc, 1) : partial();
  const std::uint8_t last = b[i];
  if (last < 0x20 || last > 0x7E) {
    // Not a sequence after all: ESC O was Alt+O, the byte is a key of its own.
    return i == 2 ? complete(key::alt('O'), 2) : skip(i);
  }
  const std::size_t length = i + 1;
  const int mods = modifier_bits(mods_param);
  for (const auto& f : kSs3Finals)
    if (f.final == last) return complete(with_modifiers(f.key, mods), length);
  if (last == 'M') return complete(key::kEnter, length);
  const auto arrow = kRxvtArrows.find(static_cast<char>(last));
  if (arrow != std::string_view::npos) return complete(kRxvtArrowKeys[arrow].ctrl, length);
  const auto pad = kKeypadFinals.find(static_cast<char>(last));
  if (pad != std::string_view::npos)
    return complete(static_cast<unsigned char>(kKeypadChars[pad]), length);
  return skip(length);
}

KeyDecode decode_escape(std::span<const std::uint8_t> b, bool final) {
  if (b.size() == 1) return final ? complete(key::kEsc, 1) : partial();
  const std::uint8_t next = b[1];
  if (next == '[') return decode_csi(b, final);
  if (next == 'O') return decode_ss3(b, final);
  if (is_letter(next)) return complete(alt_letter(next), 2);
  if (next == kEscByte || next >= 0x80) return complete(key::kEsc, 1);
  // Alt with a key that has no run-time code (Alt+1, Alt+Enter, ...).
  return skip(2);
}

// A character outside ASCII as its CP437 byte, or not a key.
KeyDecode character(char32_t ch, std::size_t length) {
  const auto cp = unicode_to_cp437(ch);
  return cp ? complete(*cp, length) : skip(length);
}

KeyDecode decode_utf8(std::span<const std::uint8_t> b, bool final) {
  const std::uint8_t lead = b[0];
  std::size_t n;
  char32_t ch;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, ch = lead & 0x07;
  } else {
    return skip(1);
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (i == b.size()) return final ? skip(i) : partial();
    if ((b[i] & 0xC0) != 0x80) return skip(i);
    ch = (ch << 6) | (b[i] & 0x3F);
  }
  return character(ch, n);
}

}  // namespace

KeyDecode decode_key(std::span<const std::uint8_t> bytes, bool utf8, bool final) {
  if (bytes.empty()) return partial();
  const std::uint8_t b = bytes[0];
  if (b == kEscByte) return decode_escape(bytes, final);
  if (b == 0x00) return skip(1);
  // Ctrl+C: its code would be PgDn's, which ends forms and starts the
  // service from the main menu; a Unix user presses it to get out, not to
  // page down, so it is no key. PgDn's own sequence still gives 3.
  if (b == kCtrlCByte) return skip(1);
  if (b == 0x7F) return complete(key::kBackspace, 1);
  if (b < 0x80) return complete(b, 1);
  return utf8 ? decode_utf8(bytes, final) : character(b, 1);
}

}  // namespace zp
