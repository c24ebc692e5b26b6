/*
 * Checks that a stored modem code reads the same with or without its prefix, that M0 means a
 * silenced speaker, and that a bare prefix gives an empty code.
 */
#include "modem/setup_codes.h"

#include <gtest/gtest.h>

namespace zp {
namespace {

TEST(SetupCodes, TheSpeakerSettingReadsWithOrWithoutTheAttentionPrefix) {
  struct Case {
    const char* stored;
    const char* code;
    bool silenced;
  } const cases[] = {
      {"+++~~~ATM1L2", "M1L2", false}, {"M1L2", "M1L2", false}, {"M0", "M0", true},
      {"+++~~~ATM0", "M0", true},      {"", "", false},         {"+++~~~AT", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup_code(c.stored), c.code) << c.stored;
    EXPECT_EQ(speaker_off(c.stored), c.silenced) << c.stored;
  }
}

}  // namespace
}  // namespace zp
