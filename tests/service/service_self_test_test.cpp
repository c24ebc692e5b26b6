#include <gtest/gtest.h>

#include "journal/dial_journal.h"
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

// With the modem's answers read and two retries two minutes apart, the k-th
// test call is answered replies[k] (the last one for the calls after).
struct SelfTestRetryCase {
  const char* name;
  std::vector<std::string> replies;
  std::vector<std::string> rows;  // the journal's HEARTBT rows, "RESULT retry"
  const char* result;             // MOHBRES after the run
  bool failed_line;
};

struct SelfTestRetries : ServiceSelfTest, ::testing::WithParamInterface<SelfTestRetryCase> {
  void modem_answers(std::vector<std::string> replies) {
    serial.on_send = [this, replies] {
      const std::size_t k = std::min(tests_at(serial).size(), replies.size() - 1);
      serial.rules.clear();
      serial.rules.push_back({"ATDT", replies[k], 3000});
      serial.rules.push_back({"", "\r\nOK\r\n", 100});
    };
  }
  std::vector<std::string> self_test_rows() {
    std::vector<std::string> out;
    JournalReader reader(&f.clock);
    if (!reader.open(ctx.dir).ok()) return out;
    for (std::uint32_t i = 1; i <= reader.count(); ++i) {
      JournalRow row;
      EXPECT_TRUE(reader.read(i, row).ok()) << i;
      if (rtrim(row.kind) == kSelfTestKind) out.push_back(rtrim(row.result) + " " + std::to_string(row.retry));
    }
    return out;
  }
};

TEST_P(SelfTestRetries, ABusyLineIsTriedAgainAndTheLastAnswerStays) {
  const SelfTestRetryCase& c = GetParam();
  ctx.st.mo.MOANSWERS = 1;
  ctx.st.mo.MORETRIES = 2;
  ctx.st.mo.MORETRYGAP = 2;
  switch_on("10:00", day(-1));
  modem_answers(c.replies);
  run_for(10 * 60'000);
  EXPECT_EQ(self_test_rows(), c.rows) << f.dump();
  const auto at = tests_at(serial);
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 60'000) << "the gap, " << i;
  ASSERT_TRUE(read_modem_settings(ctx));
  EXPECT_EQ(rtrim(ctx.st.mo.MOHBRES), c.result);
  const std::string line = self_test_failed_line(ctx.st.mo, today(), f.rt.time_text());
  EXPECT_EQ(!line.empty(), c.failed_line) << line;
  if (c.failed_line) EXPECT_EQ(line.substr(line.size() - 6), ": BUSY");
}

const std::string kBusyReply = "\r\nBUSY\r\n";
const std::string kNothing;  // nothing but the hang-up's OK

INSTANTIATE_TEST_SUITE_P(
    Service, SelfTestRetries,
    ::testing::Values(
        SelfTestRetryCase{"BusyThreeTimes", {kBusyReply}, {"BUSY 0", "BUSY 1", "BUSY 2"}, "BUSY", true},
        SelfTestRetryCase{"BusyThenDialed", {kBusyReply, kNothing}, {"BUSY 0", "DIALED 1"}, "DIALED", false},
        SelfTestRetryCase{"NoDialToneThenDialed", {"\r\nNO DIALTONE\r\n", kNothing},
                          {"NO DIALTONE 0", "DIALED 1"}, "DIALED", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zp
