#include "options/set_up_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zp {
namespace {

TEST(SetUpNotes, WhatTheSetUpCommandKeepsFromBeingReported) {
  const std::string quiet(kQuietNote), busy(kNoBusyNote), tone(kNoDialToneNote);
  struct Case {
    const char* modinit;
    std::vector<std::string> notes;
  } cases[] = {
      {"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3", {}},
      {"ATQ1", {quiet}},
      {"ATX0", {busy, tone}},
      {"AT&Q1X3", {tone}},
      {"ATX2", {busy}},
      {"ATX1Q1", {quiet, busy, tone}},
      {"atq1", {quiet}},                        // commands in any case
      {"ATX", {busy, tone}},                    // no number is 0
      {"ATQ", {}},
      {"ATQ1 Q0", {}},                          // the last setting counts
      {"ATX0 AT X4", {}},                       // also on a later command line
      {"ATS7=20Q1", {quiet}},                   // a register's value is not a command
      {"ATS11:=80", {}},
      {"AT\\Q1%C0*X0", {}},                     // extended commands of other makers
      {"ATDT5551234Q1", {}},                    // a dial command's number is no setting
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(modem_set_up_notes(c.modinit), c.notes) << c.modinit;
}

}  // namespace
}  // namespace zp
