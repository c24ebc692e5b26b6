// SEND against a pager table that another station holds: a locked record
// waits LOCKWAIT on the virtual clock and is refused; a table held
// exclusively (a clean-up, a restore) is "not available" and unchanged.
#include <gtest/gtest.h>

#include "snppd/gateway_rig.h"
#include "store/other_station.h"

namespace zp::test {
namespace {

TEST(SnppTable, BusyRecordIsRefusedAfterLockWait) {
  GatewayRig rig;
  rig.make_table(standard_records());
  OtherStation other = OtherStation::locking(rig.table(), 1);
  const std::int64_t before = rig.clock.steady_ms();
  EXPECT_EQ(rig.session({"PAGE Ann_Example", "MESS 1", "SEND", "QUIT"}),
            (std::vector<std::string>{"250 Pager ID Accepted", "250 Message OK",
                                      "554 Error, failed (pager record busy, try again)", "221 OK, Goodbye"}));
  EXPECT_GE(rig.clock.steady_ms() - before, 2000) << "LOCKWAIT";
  EXPECT_LT(rig.clock.steady_ms() - before, 2500);
  other.release();
  EXPECT_EQ(rig.entry("Ann Example", 1).dialed, 0);
  EXPECT_TRUE(rig.queue().empty());
}

TEST(SnppTable, TableHeldExclusivelyIsNotAvailable) {
  GatewayRig rig;
  rig.make_table(standard_records());
  const int c = rig.net.connect("127.0.0.1", 0);
  rig.net.send_lines(c, 0, {"PAGE Ann_Example", "MESS 1"});
  rig.net.send_lines(c, 5000, {"SEND", "PAGE Ann_Example", "QUIT"});
  rig.run_until(1000);
  OtherStation other = OtherStation::exclusive(rig.table());
  rig.run();
  other.release();
  EXPECT_EQ(rig.net.reply_lines(c),
            (std::vector<std::string>{"220 Zulpage SNPP Gateway Ready", "250 Pager ID Accepted", "250 Message OK",
                                      "554 Error, failed (pager table not available)",
                                      "550 Error, Invalid Pager ID (pager table not available)",
                                      "221 OK, Goodbye"}));
  EXPECT_EQ(rig.entry("Ann Example", 1).dialed, 0);
  EXPECT_TRUE(rig.queue().empty());
}

TEST(SnppTable, DamagedIndexIsNeverWritten) {
  GatewayRig rig;
  rig.make_table(standard_records());
  std::string index;
  ASSERT_TRUE(read_file(rig.dir / kPagerIndex, index));
  index.resize(index.size() / 2);  // a torn copy
  ASSERT_TRUE(write_file(rig.dir / kPagerIndex, index));
  std::string before;
  ASSERT_TRUE(read_file(rig.table(), before));
  EXPECT_EQ(rig.session({"PAGE Ann_Example", "MESS 1", "SEND", "QUIT"}),
            (std::vector<std::string>{"250 Pager ID Accepted", "250 Message OK",
                                      "554 Error, failed (pager table not available)", "221 OK, Goodbye"}));
  std::string after;
  ASSERT_TRUE(read_file(rig.table(), after));
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace zp::test
