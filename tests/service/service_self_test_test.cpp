/*
 * Runs the paging service against a fake modem and a virtual clock and checks when its self-test
 * page goes out. A test puts the MOHB settings into the settings file, loads them, lets time pass
 * and then counts the ATDT5550100 commands sent. MOHBLAST carries the day of the last page: an
 * earlier day at the start, today once the page is sent.
 */
#include <gtest/gtest.h>

#include "modem/self_test.h"
#include "service/service.h"
#include "service_fixture.h"

namespace zp {
namespace {

// The service's daily self-test page to the house pager 5550100; the fakes'
// clock starts at 10:00 on 12/22/2026.
struct ServiceSelfTest : test::ServiceFixture {
  void switch_on(const std::string& time, Date last) {
    make_table({"Anna"});
    write_settings_elsewhere([&](ModemSettings& mo) {
      mo.MOHBON = 1;
      mo.MOHBPAGER = "5550100";
      mo.MOHBTIME = time;
      mo.MOHBNUMB = "4444";
      mo.MOHBLAST = last;
    });
    // A failed ASSERT here leaves only switch_on; the calling test runs on.
    ASSERT_TRUE(read_modem_settings(ctx));
  }
  static std::vector<std::int64_t> tests_at(const test::FakeSerial& modem) {
    std::vector<std::int64_t> r;
    for (const auto& e : modem.sends())
      if (e.data.rfind("ATDT5550100", 0) == 0) r.push_back(e.at_ms);
    return r;
  }
};

TEST_F(ServiceSelfTest, IsDueAtItsMinuteAndNotBefore) {
  switch_on("10:02", day(-1));
  run_for(110'000);  // to 10:01:50
  EXPECT_TRUE(tests_at(serial).empty()) << "not at 10:01";
  // Goes on from 10:01:50 to 10:03:50, so a repeat within the due minute or just after it would
  // show as a second send.
  run_for(120'000);
  const auto at = tests_at(serial);
  ASSERT_EQ(at.size(), 1u) << f.dump();
  EXPECT_GE(at[0], ms_at(10, 2));
  EXPECT_EQ(serial.sends()[0].data, "ATDT5550100,,,,,,   4444#\r\r") << "before Anna's checks";
  EXPECT_EQ(setting("MOHBLAST").dat(), today());
  EXPECT_EQ(rtrim(setting("MOHBRES").str()), "SENT");
}

TEST_F(ServiceSelfTest, ATestWhoseTimePassedIsMadeLateOnceAndMissedDaysAreNotMadeUp) {
  switch_on("07:00", day(-3));
  run_for(10 * 60'000);
  EXPECT_EQ(tests_at(serial).size(), 1u) << f.dump();
  EXPECT_EQ(rtrim(setting("MOHBLTIME").str()).substr(0, 5), "10:00");
}

TEST_F(ServiceSelfTest, TwoServicesMakeOneTest) {
  switch_on("07:00", day(-1));
  test::StationFixture second;
  second.ctx.dir = ctx.dir;
  // Loaded before the first service pages, so this copy still has yesterday in MOHBLAST. Only what
  // the first one writes to the shared directory can hold the second back.
  ASSERT_TRUE(read_modem_settings(second.ctx));
  run_for(5 * 60'000);
  second.ctx.st.mo.MOAUTOSPED = 0;
  second.keys().push_after_ms(second.now_ms() + 5 * 60'000, 'x');
  EXPECT_TRUE(PAGESERVIC(second.ctx));
  EXPECT_EQ(tests_at(serial).size(), 1u);
  EXPECT_TRUE(tests_at(second.serial).empty()) << second.f.dump();
}

TEST_F(ServiceSelfTest, ASwitchedOffTestIsNeverMade) {
  switch_on("07:00", day(-1));
  write_settings_elsewhere([&](ModemSettings& mo) { mo.MOHBON = 0; });
  ASSERT_TRUE(read_modem_settings(ctx));
  run_for(5 * 60'000);
  EXPECT_TRUE(tests_at(serial).empty());
}

}  // namespace
}  // namespace zp
