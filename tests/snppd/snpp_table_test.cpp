// SEND against a pager table that another station holds: a locked record
// waits LOCKWAIT on the virtual clock and is refused; a table held
// exclusively (a clean-up, a restore) is "not available" and unchanged.
#include <gtest/gtest.h>

#include "snppd/gateway_rig.h"
#include "store/other_station.h"

#include <set>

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

namespace zp::test {
namespace {

// Eight clients at once, each sending 20 pages spread over eight records
// (MAXPERADDR and MAXRATE raised, since all come from 127.0.0.1 and fast,
// and MAXERRORS, since the refusals of full records are 5xx replies),
// while a station holds one record for a while: every page accepted is in
// an entry of its own and a queue row of its own, and every one refused
// got 554.
TEST(SnppTable, EightClientsAtOnceLoseNoPage) {
  GatewayRig rig;
  std::vector<Fields> records;
  for (int r = 0; r < 8; ++r) records.push_back(person("Owner " + std::to_string(r), "555000" + std::to_string(r)));
  rig.make_table(records, {});
  rig.settings.max_per_addr = 8;
  rig.settings.max_rate = 1000;
  rig.settings.max_errors = 1000;
  std::vector<int> clients;
  for (int c = 0; c < 8; ++c) {
    clients.push_back(rig.net.connect("127.0.0.1", c));
    for (int p = 0; p < 20; ++p)
      rig.net.send_lines(clients.back(), 100 + p * 50 + c,
                         {"PAGE Owner_" + std::to_string((c + p) % 8), "MESS " + std::to_string(c * 100 + p), "SEND"});
    rig.net.send_lines(clients.back(), 5000, {"QUIT"});
  }
  rig.run_until(300);
  OtherStation other = OtherStation::locking(rig.table(), 3);
  rig.run_until(900);
  other.release();
  rig.run();
  int accepted = 0, refused = 0;
  for (int c : clients)
    for (const std::string& r : rig.net.reply_lines(c)) {
      if (r == "250 Message Queued for Delivery") ++accepted;
      if (r.rfind("554 ", 0) == 0) ++refused;
      EXPECT_NE(r.rfind("55", 0) == 0 && r.rfind("554 ", 0) != 0, true) << r;
    }
  EXPECT_EQ(accepted + refused, 160);
  EXPECT_EQ(accepted, 72) << "nine entries for each of eight records";
  std::set<std::string> numbers;
  int armed = 0;
  for (int r = 0; r < 8; ++r)
    for (int n = 1; n <= kEntries; ++n) {
      const GatewayRig::Entry e = rig.entry("Owner " + std::to_string(r), n);
      if (e.dialed == 1) {
        ++armed;
        numbers.insert(e.phone);
      }
    }
  EXPECT_EQ(armed, accepted);
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(accepted)) << "each page in an entry of its own";
  EXPECT_EQ(rig.queue().size(), static_cast<std::size_t>(accepted));
}

}  // namespace
}  // namespace zp::test
