// Text from outside in CP437: valid UTF-8 converted character by character
// ("?" where code page 437 has none, and for what would be a control byte),
// anything else kept as CP437 bytes.
#include "platform/terminal/text_encoding.h"

#include <gtest/gtest.h>

namespace zp {
namespace {

TEST(TextEncoding, Utf8BecomesCp437AndOtherTextStays) {
  const struct {
    std::string in;
    bool utf8;
    std::string out;
  } cases[] = {
      {"MILLER, 555-0100", false, "MILLER, 555-0100"},  // ASCII reads the same either way
      {"M\xC3\xBCller", true, "M\x81ller"},
      {"\xC3\x85se \xC3\xB1", true, "\x8Fse \xA4"},            // Åse ñ
      {"\xE2\x94\x9C\xE2\x95\x9D", true, "\xC3\xBC"},          // box drawing ├╝
      {"5 \xE2\x82\xAC", true, "5 ?"},                         // the euro sign: none in CP437
      {"\xF0\x9F\x98\x80!", true, "?!"},                       // beyond the BMP
      {"\xE2\x98\xBA \xE2\x8C\x82", true, "? ?"},              // glyphs of bytes 1 and 127
      {"M\x81ller", false, "M\x81ller"},                       // CP437 already
      {"\xC0\x80", false, "\xC0\x80"},                         // an overlong form
      {"\xED\xA0\x80", false, "\xED\xA0\x80"},                 // a surrogate
      {"ab\xC3", false, "ab\xC3"},                             // cut short
      {"\xC3\xBC\x81", false, "\xC3\xBC\x81"},                 // UTF-8 and CP437 mixed: CP437
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_utf8_text(c.in), c.utf8) << c.in;
    EXPECT_EQ(text_as_cp437(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace zp
