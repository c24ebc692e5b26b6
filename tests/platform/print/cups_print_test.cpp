// What the CUPS back end decides without a server: which names can name a
// queue, so that a DEVICES.CFG value never becomes another path on the
// server. Talking to a server is in test_cups.py.
#include "platform/print/cups_print.h"

#include <gtest/gtest.h>

#include <string>

namespace zp {
namespace {

TEST(CupsPrint, OnlyPlainNamesNameAQueue) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {{"office", true},
               {"Office_Laser-2.floor", true},
               {std::string(127, 'q'), true},
               {"", false},
               {std::string(128, 'q'), false},
               {"two words", false},
               {"../admin", false},
               {"printers/office", false},
               {"office#1", false},
               {"office@host", false},
               {"back\\slash", false},
               {"quote'd", false},
               {"quote\"d", false},
               {"tab\tname", false},
               {"new\nline", false},
               {"del\x7F", false}};
  for (const Case& c : cases) EXPECT_EQ(valid_queue_name(c.name), c.valid) << "'" << c.name << "'";
  EXPECT_EQ(cups_status("bad/name"), QueueState::kQueueNotFound) << "refused before any server is asked";
  const PrintResult r = cups_print("bad name", "X", CupsFormat::kRaw, Paper::kLetter, "t");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "The printer queue name is not valid");
}

}  // namespace
}  // namespace zp
